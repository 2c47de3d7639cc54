#include "vehicle/SmoothSteering.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"

namespace vehicle {

void SmoothSteering::start() {
    engine::Input::setAxis(axis, 0.0f);
    auto& store = engine::prefs();
    steerSpeed = store.getFloat(keys::steeringSensitivity) / 1000.0f;
    const bool arrows = store.getInt(keys::Steering) == 1;
    const bool right = store.getInt(keys::LR) == 1;
    if (engine::Object* left = Arws[0].get()) left->setActive(arrows && !right);
    if (engine::Object* r = Arws[1].get()) r->setActive(arrows && right);
}

void SmoothSteering::pressSteer(int dir) {
    steer = 1;
    direction = dir;
}

void SmoothSteering::dePressSteer() { steer = 0; }

void SmoothSteering::update() {
    using engine::Input;
    using state::Action;
    using Bindings = state::ControlBindings;
    if (Bindings::keyDown(Action::SteerRight)) pressSteer(1);
    if (Bindings::keyUp(Action::SteerRight)) dePressSteer();
    if (Bindings::keyDown(Action::SteerLeft)) pressSteer(-1);
    if (Bindings::keyUp(Action::SteerLeft)) dePressSteer();

    float v = Input::getAxis(axis);
    const float before = v;
    if (steer == 0) {
        if (v < -1.2f || v > 1.2f || (v > -0.05f && v < 0.05f)) {
            v = 0.0f;
        } else {
            // Back against the last press. The on-screen wheel keeps the axis to itself
            // until it is back at the centre, so the axis is on the side of that press.
            v -= steerSpeedBack * float(direction);
        }
    } else if (v > -1.0f && v < 1.0f) {
        v += steerSpeed * float(direction);
    }
    // Only a change is written, so a wheel control holding the axis is left alone.
    if (v != before) Input::setAxis(axis, v);
}

}  // namespace vehicle
