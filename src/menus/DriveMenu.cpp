#include "menus/DriveMenu.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneLoad.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"

namespace menus {

void DriveMenu::play(engine::AudioSource* s) {
    if (s) s->play();
}

int DriveMenu::entryCount() const { return std::max(1, int(maps.size())); }

void DriveMenu::nextMap() {
    play(click.get());
    mapNr = mapNr >= entryCount() - 1 ? 0 : mapNr + 1;
    setMapData();
    setChallengeData();
}

void DriveMenu::prewMap() {
    play(click.get());
    mapNr = mapNr <= 0 ? entryCount() - 1 : mapNr - 1;
    setMapData();
    setChallengeData();
}

void DriveMenu::setMapData() {
    for (size_t i = 0; i < maps.size(); ++i)
        if (engine::Object* o = maps[i].get()) o->setActive(int(i) == mapNr);
    if (engine::ui::Text* t = mapName.get()) t->text = mapNames();
}

bool DriveMenu::tickShown(int entry, int tick) {
    switch (entry) {
    case 0: return true;
    case 1: return tick != 0 && tick != 1;
    case 2: return tick != 1;
    case 3: return tick == 0;
    default: return false;
    }
}

void DriveMenu::setChallengeData() {
    const bool random = isRandomEntry(mapNr);
    if (engine::Object* box = challanges.get()) box->setActive(!random);
    // The random entry keeps whatever the last map showed: its box is hidden anyway.
    if (random || mapNr < 0 || mapNr > 3) return;
    for (size_t i = 0; i < ticks.size(); ++i)
        if (engine::Object* o = ticks[i].get()) o->setActive(tickShown(mapNr, int(i)));
}

std::string DriveMenu::mapNames() const {
    switch (mapNr) {
    case 0: return "MOUNTAIN CITY";
    case 1: return "HILL TOWN";
    case 2: return "LOOP TOWN";
    case 3: return "RACE TRACK";
    default: return "MAP(RANDOM)";
    }
}

int DriveMenu::drawRandomMap() const {
    // Entries minus the random one and the race track; the cap keeps the track out even
    // if more previews are ever added. Only maps this build has: a draw of a missing one
    // would leave the player on the selection.
    const int last = std::max(0, std::min(entryCount() - 3, 2));
    std::vector<int> built;
    for (int e = 0; e <= last; ++e)
        if (engine::SceneManager::inBuild(e + FirstMapScene)) built.push_back(e);
    if (built.empty()) return 0;
    return built[size_t(engine::Random::range(0, int(built.size())))];
}

void DriveMenu::playMap() {
    // One launch per visit: a second tap while the overlay is up would queue another load.
    if (launching_) return;
    play(engine.get());
    int entry = mapNr;
    if (isRandomEntry(mapNr)) {
        mapRandomNr = drawRandomMap();
        entry = mapRandomNr;
    }
    playGame(entry + FirstMapScene);
}

void DriveMenu::playGame(int s) {
    if (launching_) return;
    launching_ = true;
    startRoutine(launch(s));
}

engine::Routine DriveMenu::launch(int s) { return engine::loadBehindOverlay(loadMenu, s, 1.0f, launching_); }

void DriveMenu::goBack() {
    if (MainMenuAnimations* a = mm.get()) {
        a->Drive();
        a->ButtonsMain();
    }
}

}  // namespace menus
