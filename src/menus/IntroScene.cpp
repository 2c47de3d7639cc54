/*
 * Runs the intro as one timed routine: a wait, the stored graphics choice applied, a second wait,
 * then the background load of scene 1. chooseForSoftwareGl writes the same key that the routine
 * reads after its first wait, so it affects this run only if it is called before then.
 */
#include "menus/IntroScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Quality.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace menus {

int IntroScene::qualityForChoice(int choice) {
    switch (choice) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    default: return -1;
    }
}

bool IntroScene::chooseForSoftwareGl() {
    if (engine::prefs().hasKey(keys::Resolution)) return false;
    engine::prefs().setInt(keys::Resolution, FastestChoice);
    engine::log::info("app", "software GL: graphics set to FASTEST (OPTIONS, GRAPHICS changes it)");
    return true;
}

void IntroScene::start() { startRoutine(onStart()); }

engine::Routine IntroScene::onStart() {
    co_await engine::waitSeconds(2.5f);
    // The stored graphics choice, unless this run was started at a level of its own.
    const int level = qualityForChoice(engine::prefs().getInt(keys::Resolution));
    // A level of -1 means the stored choice was outside 0 to 2, and the current quality is then
    // left alone.
    if (level >= 0 && !engine::platform::Quality::runLevelGiven()) engine::platform::Quality::setLevel(level);
    co_await engine::waitSeconds(1.0f);
    engine::Engine::get().scenes().loadAsync(1);
}

}  // namespace menus
