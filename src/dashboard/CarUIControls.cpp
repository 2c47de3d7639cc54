/*
 * Polls the stored interior-view flag and the clock scale every frame to switch the dashboard,
 * while the whole interface is switched only on request.
 */
#include "dashboard/CarUIControls.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace dashboard {

namespace {

void showAll(const std::vector<engine::Ref<engine::Object>>& objects, bool on) {
    for (const auto& r : objects)
        if (engine::Object* o = r.get()) o->setActive(on);
}

}  // namespace

void CarUIControls::start() {
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
}

void CarUIControls::update() {
    // Tested before the pause, so the interior view hides the dashboard even at scale 0.
    if (engine::prefs().getInt(keys::tachInside) != 0)
        showAll(fullSpeedo, false);
    else if (engine::Time::scale() != 0.0f)
        showAll(fullSpeedo, true);  // while paused the dashboard keeps its state
}

void CarUIControls::closeUI() {
    if (engine::Time::scale() == 0.0f) showAll(allUI, false);
}

void CarUIControls::openUI() { showAll(allUI, true); }

}  // namespace dashboard
