#pragma once
// Drives the player's car for a test through the game's own inputs, as a player on a phone
// would: the tilt steers (the options' tilt steering: the wheel turns 1.6 times the device's
// x beyond a 0.04 dead zone) and the W and S keys hold a speed.
#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/InputModule.h"

namespace test_support {

class TiltDriver {
public:
    // Turns the wheel by `gain` per radian that the car's travel is off the way to a point
    // `offset` (x, z) from the car. Going backwards the tail leads, and the wheel turns the
    // other way round.
    void steerTowards(const engine::Object& car, engine::Vec2 offset, float gain, bool backwards = false) {
        const engine::Vec3 fw = car.transform().forward();
        const engine::Vec3 d = backwards ? -fw : fw;
        const float err = std::atan2(d.x * offset.y - d.z * offset.x, d.x * offset.x + d.z * offset.y);
        float x = std::clamp((backwards ? gain : -gain) * err, -1.0f, 1.0f) / 1.6f;
        if (std::fabs(x) < 0.045f) x = 0.0f;
        engine::InputModule::injectAcceleration({x, 0.0f, -1.0f});
    }
    // The throttle while the speed is more than `under` below the target, the brake while
    // it is more than `over` above it, and the brake for a target of 0.
    void holdSpeed(float speed, float target, float under, float over) {
        press(engine::Key::W, throttle_, speed < target - under);
        press(engine::Key::S, brake_, target == 0.0f || speed > target + over);
    }
    // Feet off the pedals, the phone level.
    void release() {
        press(engine::Key::W, throttle_, false);
        press(engine::Key::S, brake_, false);
        engine::InputModule::injectAcceleration({0.0f, 0.0f, -1.0f});
    }

private:
    static void press(engine::Key k, bool& held, bool want) {
        if (held != want) engine::InputModule::injectKey(k, held = want);
    }
    bool throttle_ = false, brake_ = false;
};

}  // namespace test_support
