#include "engine/input/TiltStandIn.h"

#include <cmath>

namespace engine {

Vec3 TiltStandIn::accelerationFor(float rollDegrees) {
    // Rolling the right edge down tips gravity towards +x, as on a phone held flat.
    const float r = rollDegrees * math::Deg2Rad;
    return {std::sin(r), 0.0f, -std::cos(r)};
}

std::optional<Vec3> TiltStandIn::update(float dt, bool left, bool right) {
    const float target = left == right ? 0.0f : (right ? kMaxRollDegrees : -kMaxRollDegrees);
    const float next = math::moveTowards(roll_, target, kRollSpeed * dt);
    if (next == roll_) return std::nullopt;
    roll_ = next;
    return accelerationFor(roll_);
}

}  // namespace engine
