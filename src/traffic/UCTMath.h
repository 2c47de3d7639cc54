#pragma once
// The small sums the traffic code shares: squared distances (every traffic distance test
// compares squares) and multiples of pi (the speed factor of the traffic cars' km/h).
#include "engine/core/MathUtil.h"

namespace traffic {

struct UCTMath {
    static float CalculateVector3Distance(const engine::Vec3& current, const engine::Vec3& target) {
        const engine::Vec3 d = target - current;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    static constexpr float PI(float value) { return value * 3.1415927f; }
};

// Body speed in m/s times this is a traffic car's speed in its own km/h.
inline constexpr float SpeedFactor = UCTMath::PI(1.15f);

}  // namespace traffic
