#pragma once
// The desktop stand-in for tilting the phone: while Left or Right is held the virtual
// device rolls smoothly towards that side, and it rolls back to level when released.
#include <optional>

#include "engine/core/MathUtil.h"

namespace engine {

class TiltStandIn {
public:
    static constexpr float kMaxRollDegrees = 40.0f;
    static constexpr float kRollSpeed = 120.0f;  // degrees per second

    // Advances by dt real seconds; returns the new acceleration (g) when it changed.
    std::optional<Vec3> update(float dt, bool left, bool right);
    float rollDegrees() const { return roll_; }
    static Vec3 accelerationFor(float rollDegrees);

private:
    float roll_ = 0.0f;
};

}  // namespace engine
