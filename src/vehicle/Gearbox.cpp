/*
 * Turns the driver's selector, sport, cruise and handbrake input into integer and float keys in
 * the preference store, and repaints the panel's lamps to match. D, R and sport presses are
 * counted once per frame and spent in the physics step, while handbrake and cruise act directly in
 * the frame update. Selecting a gear or moving the handbrake also ends cruise control, so those
 * paths all pass through the same switch-off call.
 */
#include "vehicle/Gearbox.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"
#include "vehicle/ControlColours.h"

namespace vehicle {
namespace {

void paint(const engine::Ref<engine::ui::Image>& image, const engine::ui::Color& c) {
    if (engine::ui::Image* i = image.get()) i->color = c;
}

void play(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->play();
}

}  // namespace

void Gearbox::start() {
    // Clearing comes first because Drive() then writes ReverseL and Neutral, which this call would
    // otherwise delete again.
    DeleteKeys();
    Drive();
}

void Gearbox::DeleteKeys() {
    auto& store = engine::prefs();
    store.setInt(keys::Drive, 1);
    for (auto key : {keys::Sport, keys::Acc, keys::Brk, keys::Revs, keys::CarSpeed, keys::Gear, keys::tachInside,
                     keys::ReverseL, keys::Neutral, keys::NeutralRev, keys::HandB, keys::CruiseC, keys::CruiseCSpeed,
                     keys::DRL, keys::LowBeam, keys::HighBeam})
        store.deleteKey(key);
    store.setInt(keys::Nrev, 0);
    for (auto key : {keys::GasRefill, keys::RaceCheckpoints, keys::RaceLaps, keys::HitOnce, keys::DragStart})
        store.deleteKey(key);
}

void Gearbox::latchKeys() {
    // Both update() and fixedUpdate() call this, so the frame number keeps one press from being
    // counted twice, whichever runs first and however many steps the frame holds.
    if (latchedFrame_ == engine::Time::frameCount()) return;
    latchedFrame_ = engine::Time::frameCount();
    using state::Action;
    using Bindings = state::ControlBindings;
    if (Bindings::down(Action::Reverse)) ++pendingReverse_;
    if (Bindings::down(Action::Drive)) ++pendingDrive_;
    if (Bindings::down(Action::Sport)) ++pendingSport_;
}

void Gearbox::update() {
    if (engine::Time::scale() == 0.0f) {
        // Paused: no step will come for these presses, and selecting R on resume would
        // surprise the player.
        latchedFrame_ = engine::Time::frameCount();
        // Presses latched before the pause but not yet spent are dropped too.
        pendingReverse_ = pendingDrive_ = pendingSport_ = 0;
        return;
    }
    // A frame without a physics step still takes its presses; the next step spends them.
    latchKeys();
    // The handbrake and cruise buttons act at once, as their on-screen buttons do.
    using state::Action;
    using Bindings = state::ControlBindings;
    if (Bindings::down(Action::Handbrake)) HandB(1);
    if (Bindings::up(Action::Handbrake)) HandB(0);
    if (Bindings::down(Action::Cruise)) CruiseC(0);
}

void Gearbox::fixedUpdate() {
    latchKeys();
    // A step spends at most one press of each kind, so two quick sport presses take two steps.
    // With R and D both pending, D runs last and wins.
    if (pendingReverse_ > 0) {
        --pendingReverse_;
        Reverse();
    }
    if (pendingDrive_ > 0) {
        --pendingDrive_;
        Drive();
    }
    if (pendingSport_ > 0) {
        --pendingSport_;
        Sport();
    }
}

// Drive and ReverseL are written as opposites here and in Reverse(). The sport key is left alone,
// so sport mode survives a gear change.
void Gearbox::Drive() {
    auto& store = engine::prefs();
    store.setInt(keys::Drive, 1);
    store.setInt(keys::ReverseL, 0);
    store.setInt(keys::Neutral, 0);
    paint(Gears[1], colours::IdleLamp);
    paint(Gears[2], colours::White);
    CruiseC(1);
    play(gearChange);
}

void Gearbox::Reverse() {
    auto& store = engine::prefs();
    store.setInt(keys::Drive, 0);
    store.setInt(keys::ReverseL, 1);
    store.setInt(keys::Neutral, 0);
    paint(Gears[2], colours::IdleLamp);
    paint(Gears[1], colours::White);
    CruiseC(1);
    play(gearChange);
}

void Gearbox::Sport() {
    auto& store = engine::prefs();
    if (store.getInt(keys::Sport) == 0) {
        store.setInt(keys::Sport, 1);
        paint(Gears[0], colours::Red);
    } else {
        store.setInt(keys::Sport, 0);
        paint(Gears[0], colours::SportOff);
    }
}

void Gearbox::CruiseC(int off) {
    auto& store = engine::prefs();
    const int engaged = store.getInt(keys::CruiseC);
    if (off != 0) {
        if (engaged == 1) {
            paint(CruiseControl, colours::White);
            store.setInt(keys::CruiseC, 0);
        }
        return;
    }
    const float speed = store.getFloat(keys::CarSpeed);
    // Engaging needs D and a speed above 24 after the 3.6 scaling: 7 gives 25.2 and engages, 6.5
    // gives 23.4 and does nothing. The stored target stays unscaled.
    if (engaged == 0 && speed * 3.6f > 24.0f && store.getInt(keys::Drive) == 1) {
        paint(CruiseControl, colours::Green);
        store.setFloat(keys::CruiseCSpeed, speed);
        store.setInt(keys::CruiseC, 1);
    } else if (engaged == 1) {
        paint(CruiseControl, colours::White);
        store.setInt(keys::CruiseC, 0);
    }
}

void Gearbox::HandB(int Press) {
    engine::prefs().setInt(keys::HandB, Press);
    // Press and release both end cruise, but only the press plays the sound.
    CruiseC(1);
    if (Press == 1) play(handBrSound);
}

}  // namespace vehicle
