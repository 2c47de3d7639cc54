/*
 * Picks a car and a start point when the component wakes, builds the car there and sets the Drive
 * key. When browsing, each step discards the car held in instan, moves Index and builds the next
 * one, and confirming stores Index as the chosen car. Both paths share Index and instan, and
 * spawnAt reads Index, so it must be settled before that call.
 */
#include "vehicle/CarSpawner.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace vehicle {
namespace {

// Challenge codes that have a start point of their own.
constexpr int FreeDrive = 0;
constexpr int CheckpointRace = 1;
constexpr int DragRace = 2;
constexpr int Parking = 7;

}  // namespace

void CarSpawner::awake() {
    auto& store = engine::prefs();
    const int count = int(characterList.size());
    if (Rndm) {
        Index = randSpawn = engine::Random::range(0, count);
    } else {
        Index = store.getInt(keys::Car);
        // A save from a build with more cars, or a hand-edited one, must not leave the map
        // without a car.
        if (count > 0 && (Index < 0 || Index >= count)) {
            engine::log::warn("spawner", "stored car " + std::to_string(Index) + " is not one of the " +
                                             std::to_string(count) + " cars; spawning car 0");
            Index = 0;
        }
        // Written after the range check, so CurrentCar gets the corrected index: with nine cars a
        // stored 12 becomes 0 here, while Car itself is left at 12.
        store.setInt(keys::CurrentCar, Index);
    }

    const engine::Object* point =
        multiSpawners ? startPointFor(store.getInt(keys::ChallengeType)) : spawnPosition.get();
    instan = spawnAt(point, !notChild);
    store.setInt(keys::Drive, 1);
}

engine::Object* CarSpawner::startPointFor(int challengeType) const {
    engine::Object* point = nullptr;
    switch (challengeType) {
    case CheckpointRace: point = posRace.get(); break;
    case DragRace: point = posDragRace.get(); break;
    case Parking: point = posParking.get(); break;
    case FreeDrive: return spawnPosition.get();
    default: {
        // Zones count from 1, so zone 3 reads zoneStarts[2]. Zone 0, a number past the list or an
        // unset entry falls back to spawnPosition without a warning.
        const int zone = engine::prefs().getInt(keys::ChallengeZone);
        if (zone >= 1 && zone <= int(zoneStarts.size()))
            if (engine::Object* own = zoneStarts[size_t(zone - 1)].get()) return own;
        return spawnPosition.get();
    }
    }
    // Reached by the three codes with a point of their own; an unset one is logged before falling
    // back.
    if (!point) {
        engine::log::warn("spawner", "no start point for challenge " + std::to_string(challengeType) +
                                         "; using the default one");
        return spawnPosition.get();
    }
    return point;
}

engine::Object* CarSpawner::spawnAt(const engine::Object* point, bool underSpawner) {
    if (characterList.empty()) {
        engine::log::warn("spawner", "'" + object().name + "' has no car templates");
        return nullptr;
    }
    // Index is used unchecked, so callers must bring it within the list first.
    const CarTemplate& make = characterList[size_t(Index)];
    if (!make) {
        engine::log::warn("spawner", "car template " + std::to_string(Index) + " is empty");
        return nullptr;
    }
    if (!point) {
        engine::log::warn("spawner", "'" + object().name + "' has no spawn position; using its own");
        point = &object();
    }
    engine::Object& car = make(scene(), point->transform().position(), point->transform().rotation());
    if (underSpawner) car.setParent(&object(), true);
    return &car;
}

void CarSpawner::playClick() {
    if (!hasAudio) return;
    if (engine::AudioSource* s = click.get()) s->play();
}

void CarSpawner::browse(int step) {
    playClick();
    if (engine::Object* old = instan.get()) {
        // Out of the physics world and out of sight now; the object itself goes at the end
        // of the frame, and the next car must not collide with it in between.
        old->setActive(false);
        old->destroy();
    }
    // Cleared before the early return, so an empty list does not leave instan referring to the
    // destroyed car.
    instan.reset();
    const int count = int(characterList.size());
    if (count == 0) {
        engine::log::warn("spawner", "'" + object().name + "' has no car templates to browse");
        return;
    }
    // Adding count handles the step left from 0: with nine cars -1 % 9 is -1 in C++, and adding 9
    // gives 8. Stepping right from 8 gives 9 % 9 = 0.
    Index = ((Index + step) % count + count) % count;
    instan = spawnAt(spawnPosition.get(), true);
    // Browsing leaves Car alone; ConfirmButton writes it, and awake reads it.
    engine::prefs().setInt(keys::CurrentCar, Index);
}

void CarSpawner::ToggleLeft() { browse(-1); }
void CarSpawner::ToggleRight() { browse(+1); }

void CarSpawner::ConfirmButton() {
    playClick();
    auto& store = engine::prefs();
    store.setInt(keys::Car, Index);
    store.setInt(keys::CurrentCar, Index);
}

void CarSpawner::remapRefs(const engine::CloneMap& map) {
    map.remap(spawnPosition);
    map.remap(instan);
    map.remap(posRace);
    map.remap(posDragRace);
    map.remap(posParking);
    for (auto& s : zoneStarts) map.remap(s);
    map.remap(click);
}

}  // namespace vehicle
