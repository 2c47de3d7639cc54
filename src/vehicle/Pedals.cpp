#include "vehicle/Pedals.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"
#include "vehicle/Gearbox.h"

namespace vehicle {
namespace {

constexpr const char* EmptyTank = "EMPTY GAS TANK!";

}  // namespace

int Pedals::layoutFor(int lr, int pedals) {
    const bool right = lr == 1;
    const bool sliders = pedals != 0;
    if (!right) return sliders ? 2 : 1;
    return sliders ? 3 : 0;
}

void Pedals::awake() {
    chooseLayout();
    deleteKeys();
}

void Pedals::chooseLayout() {
    auto& store = engine::prefs();
    const int lr = store.getInt(keys::LR);
    const int pedals = store.getInt(keys::Pedals);
    if (lr != 0 && lr != 1)
        engine::log::warn("controls", "LR holds " + std::to_string(lr) + "; the controls go on the left side");
    const int shown = layoutFor(lr, pedals);
    for (int i = 0; i < int(Pedal.size()); ++i)
        if (engine::Object* panel = Pedal[size_t(i)].get()) panel->setActive(i == shown);
}

void Pedals::deleteKeys() {
    auto& store = engine::prefs();
    // The pedal travels too: a value left from an earlier drive would press the pedal.
    for (auto key : {keys::Acc, keys::PedalPush, keys::Neutral, keys::NeutralRev, keys::Drive, keys::Nrev, keys::Brk,
                     keys::PedalPushBrk, keys::HandB, keys::NoInput})
        store.deleteKey(key);
}

void Pedals::update() {
    using state::Action;
    using Bindings = state::ControlBindings;
    // A held key is a fully pressed pedal, whatever the layout: with sliders it goes in as a
    // slider at full travel, since the bridge reads the sliders' travel there.
    const bool sliders = engine::prefs().getInt(keys::Pedals) != 0;
    if (Bindings::keyDown(Action::Throttle)) sliders ? accFill(1.0f) : Acc(1);
    if (Bindings::keyDown(Action::Brake)) sliders ? brkFill(1.0f) : Break(1);
    if (Bindings::keyUp(Action::Throttle)) sliders ? accFill(0.0f) : Acc(0);
    if (Bindings::keyUp(Action::Brake)) sliders ? brkFill(0.0f) : Break(0);
    padPedals();
    // An empty tank cuts the throttle even while it is held.
    if (engine::prefs().getInt(keys::Fuel) == 0) engine::prefs().setInt(keys::Acc, 0);
}

void Pedals::padPedals() {
    using state::Action;
    // The pad's triggers are analog pedals in every layout. A change goes in like a slider
    // move; during a countdown lock it is not taken, so a trigger held through it counts
    // once the lock lifts.
    const float throttle = state::ControlBindings::padValue(Action::Throttle);
    const float brake = state::ControlBindings::padValue(Action::Brake);
    if (throttle != padThrottle_ && !locked()) {
        padThrottle_ = throttle;
        accFill(throttle);
    }
    if (brake != padBrake_ && !locked()) {
        padBrake_ = brake;
        brkFill(brake);
    }
}

bool Pedals::locked() const { return engine::prefs().getInt(keys::NoInput) != 0; }

void Pedals::cruiseOff() {
    if (Gearbox* g = gb.get()) g->CruiseC(1);
}

void Pedals::Acc(int Press) {
    if (locked()) return;
    auto& store = engine::prefs();
    if (store.getInt(keys::Fuel) != 1) {
        store.setInt(keys::Acc, 0);
        engine::log::info("controls", EmptyTank);
        cruiseOff();
        return;
    }
    if (Press != 1) {
        store.setInt(keys::Acc, 0);
        store.setInt(keys::Neutral, 0);
        store.setInt(keys::NeutralRev, 0);
        store.setInt(keys::Nrev, 0);
        return;
    }
    const int drive = store.getInt(keys::Drive);
    if (drive == 1) store.setInt(keys::Acc, 1);
    if (drive == 0) store.setInt(keys::Acc, -1);
    store.setInt(keys::Neutral, 0);
    cruiseOff();
}

void Pedals::accFill(float Press) {
    if (locked()) return;
    auto& store = engine::prefs();
    if (store.getInt(keys::Fuel) != 1) {
        store.setInt(keys::Acc, 0);
        engine::log::info("controls", EmptyTank);
        store.setFloat(keys::PedalPush, 0.0f);
        cruiseOff();
        return;
    }
    if (!(Press > 0.0f)) {
        store.setFloat(keys::PedalPush, 0.0f);
        store.setInt(keys::Acc, 0);
        store.setInt(keys::Neutral, 0);
        store.setInt(keys::NeutralRev, 0);
        store.setInt(keys::Nrev, 0);
        return;
    }
    const int drive = store.getInt(keys::Drive);
    if (drive == 1) {
        store.setInt(keys::Acc, 1);
        store.setFloat(keys::PedalPush, Press);
    } else if (drive == 0) {
        store.setInt(keys::Acc, -1);
        store.setFloat(keys::PedalPush, -Press);
    }
    store.setInt(keys::Neutral, 0);
    cruiseOff();
}

void Pedals::Break(int Press) {
    if (locked()) return;
    engine::prefs().setInt(keys::Brk, Press);
    cruiseOff();
}

void Pedals::brkFill(float value) {
    if (locked()) return;
    auto& store = engine::prefs();
    store.setFloat(keys::PedalPushBrk, value);
    store.setInt(keys::Brk, value > 0.0f ? 1 : 0);
    cruiseOff();
}

void Pedals::releaseAcc(int ok) {
    if (ok == 0) return;
    // setValue notifies, so the spring-back reaches accFill like a finger would.
    for (auto& s : acc)
        if (engine::ui::Slider* slider = s.get()) slider->setValue(0.0f);
}

void Pedals::releaseBrk(int ok) {
    if (ok == 0) return;
    for (auto& s : brk)
        if (engine::ui::Slider* slider = s.get()) slider->setValue(0.0f);
}

}  // namespace vehicle
