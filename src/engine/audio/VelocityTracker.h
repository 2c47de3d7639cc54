#pragma once
// A sound's or a listener's velocity for the Doppler shift, measured from where it is each
// frame. Positions move in physics steps while frames come at their own rate, so the
// measure is smoothed over a few frames; a jump (a camera cut, a car put back on the road)
// counts as no speed at all.
#include <algorithm>

#include "engine/core/MathUtil.h"

namespace engine {

class VelocityTracker {
public:
    static constexpr float kSmoothing = 0.12f;  // seconds
    static constexpr float kJumpSpeed = 150.0f; // m/s: faster than this is a teleport

    void reset() { started_ = false; velocity_ = Vec3(0.0f); }
    void update(const Vec3& position, float dt) {
        if (!started_ || dt <= 0.0f) {
            if (!started_) velocity_ = Vec3(0.0f);
            started_ = true;
            last_ = position;
            return;
        }
        Vec3 v = (position - last_) / dt;
        if (glm::length(v) > kJumpSpeed) v = Vec3(0.0f);
        velocity_ += (v - velocity_) * std::min(1.0f, dt / kSmoothing);
        last_ = position;
    }
    Vec3 velocity() const { return velocity_; }

private:
    bool started_ = false;
    Vec3 last_{0.0f};
    Vec3 velocity_{0.0f};
};

}  // namespace engine
