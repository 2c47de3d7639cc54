/*
 * Turns the stored challenge code into the set of objects that are active on the map, and lets the
 * menus store another code and reload the scene, so that the same startup path applies it. Picking
 * a challenge only changes chNr and the labels; the code reaches the store when pressStart runs.
 * Both start buttons end in loadScene, where loading_ admits one load at a time. Codes 1 to 6 use
 * array slots 0 to 5, while parking, code 7, has its own menu and its own start.
 */
#include "challenges/ChallengesManager.h"

#include <string>

#include "engine/core/SceneLoad.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"

namespace challenges {
namespace {

// Empty references are skipped, so a list with a gap still switches its other objects.
void setAll(const ChallengesManager::Objects& objects, bool on) {
    for (const auto& o : objects)
        if (o) o->setActive(on);
}

void setActive(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}

// The traffic group is on in free driving and in the no-hit distance run whatever the
// scene says: the no-hit run is pointless without cars to miss.
bool forcesTraffic(int code) { return code == codes::FreeDrive || code == codes::DistanceNoCarHit; }

}  // namespace

void ChallengesManager::awake() {
    challengeType = engine::prefs().getInt(keys::ChallengeType);
    if (forcesTraffic(challengeType)) setActive(AIcars.get(), true);
}

void ChallengesManager::start() {
    auto& store = engine::prefs();
    challengeType = store.getInt(keys::ChallengeType);
    // The free-driving objects go off before the challenge's own go on, so an object in both lists
    // ends up on.
    if (challengeType != codes::FreeDrive) {
        setAll(notInChallenges, false);
        setChallenges();
    } else {
        store.setInt(keys::NoInput, 0);
    }
    OnStart();
}

// Free driving falls to the default and is not "offered", which is why setChallenges tests for it
// separately before it warns.
bool ChallengesManager::offers(int code) const {
    switch (code) {
    case codes::Race: return hasRace;
    case codes::DragRace: return hasDragRace;
    case codes::LowCons: return hasLowCons;
    case codes::HighCons: return hasHighCons;
    case codes::DistanceTimed: return hasDistanceTimed;
    case codes::DistanceNoCarHit: return hasDistanceNoCarHit;
    case codes::Parking: return hasParking;
    default: return false;
    }
}

// Null for free driving and unknown codes. setChallenges dereferences the result unchecked, which
// holds because each code its loop visits has a case here.
ChallengesManager::Objects* ChallengesManager::objectsOf(int code) {
    switch (code) {
    case codes::Race: return &race;
    case codes::DragRace: return &dragRace;
    case codes::LowCons: return &lowCons;
    case codes::HighCons: return &highCons;
    case codes::DistanceTimed: return &distanceTimed;
    case codes::DistanceNoCarHit: return &distanceNoCarHit;
    case codes::Parking: return &parkingChallenge;
    default: return nullptr;
    }
}

void ChallengesManager::setChallenges() {
    for (int code = codes::Race; code <= codes::DistanceNoCarHit; ++code) {
        if (!offers(code) || challengeType != code) continue;
        setAll(*objectsOf(code), true);
        // Needed although awake has already done it: start has since switched off notInChallenges,
        // which may list the traffic group.
        if (code == codes::DistanceNoCarHit) setActive(AIcars.get(), true);
    }
    // The strip is a town road: traffic on it would be in the racers' way.
    if (challengeType == codes::DragRace && hasDragRace) setActive(AIcars.get(), false);
    // Parking lies outside the loop's range of 1 to 6, so its objects are switched on here.
    if (challengeType == codes::Parking && hasParking) {
        setActive(AIcars.get(), false);
        setAll(parkingChallenge, true);
    }
    if (challengeType != codes::FreeDrive && !offers(challengeType))
        engine::log::warn("challenges", "challenge " + std::to_string(challengeType) +
                                            " is not offered on this map; driving without an activity");
}

// Hides the menu buttons of challenges the map lacks: without a drag race, code 2, slot 1 goes
// off. The gear keys are reset on each map load, in free driving too.
void ChallengesManager::OnStart() {
    for (int code = codes::Race; code <= codes::DistanceNoCarHit; ++code)
        if (!offers(code)) setActive(challenges[size_t(code - 1)].get(), false);
    auto& store = engine::prefs();
    store.setInt(keys::Drive, 1);
    store.setInt(keys::ReverseL, 0);
    store.setInt(keys::Neutral, 0);
}

// The go button hides whether the panel opens or closes, so a challenge has to be picked again
// before it shows.
void ChallengesManager::openChallengeMenu() {
    engine::ui::togglePanel(challengeMenu.get());
    setActive(goBtn.get(), false);
    if (infoText) infoText->text.clear();
}

void ChallengesManager::pressChallenge(int c) {
    // The range check protects the index in setChallengeInfo: code 6 reads slot 5, the last one,
    // and parking's 7 would run past the end.
    if (c < codes::Race || c > codes::DistanceNoCarHit) {
        engine::log::warn("challenges", "challenge button with code " + std::to_string(c) + " ignored");
        return;
    }
    chNr = c;
    setChallengeInfo();
}

void ChallengesManager::setChallengeInfo() {
    if (chNr < codes::Race || chNr > codes::DistanceNoCarHit) return;
    setActive(goBtn.get(), true);
    if (infoText) infoText->text = challengesInfo[size_t(chNr - 1)];
}

void ChallengesManager::pressStart() {
    engine::prefs().setInt(keys::ChallengeType, chNr);
    // The runs that start at the normal start point start by this zone instead.
    engine::prefs().setInt(keys::ChallengeZone, openedInZone);
    // A start pressed while the game is frozen must still reach the reload.
    engine::Time::setScale(1.0f);
    loadScene(scene().buildIndex);
}

void ChallengesManager::openParkingMenu() { engine::ui::togglePanel(parkAnim.get()); }

void ChallengesManager::startPark() {
    engine::prefs().setInt(keys::ChallengeType, codes::Parking);
    engine::Time::setScale(1.0f);
    loadScene(scene().buildIndex);
}

void ChallengesManager::loadScene(int s) {
    // A second tap on start while the overlay shows must not queue a second load.
    if (loading_) return;
    // Set before the routine starts, so a second call in the same frame already finds it true.
    loading_ = true;
    startRoutine(loadSequence(s));
}

engine::Routine ChallengesManager::loadSequence(int s) {
    return engine::loadBehindOverlay(loadMenu, s, LoadDelay, loading_);
}

// Passes on each reference the class holds, the lists entry by entry; a new reference field needs
// its line here.
void ChallengesManager::remapRefs(const engine::CloneMap& map) {
    map.remap(challengeMenu);
    map.remap(AIcars);
    for (Objects* list : {&notInChallenges, &race, &dragRace, &lowCons, &highCons, &distanceTimed,
                          &distanceNoCarHit, &parkingChallenge})
        for (auto& o : *list) map.remap(o);
    for (auto& o : challenges) map.remap(o);
    map.remap(infoText);
    map.remap(goBtn);
    map.remap(loadMenu);
    map.remap(parkAnim);
}

}  // namespace challenges
