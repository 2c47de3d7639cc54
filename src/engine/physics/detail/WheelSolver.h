#pragma once
// Steps the wheels of one body before Bullet does: suspension cast and spring/damper, then
// a small sequential-impulse solve of tyre friction, brakes and wheel spin over all wheels
// of the body, so tyres never push harder than their friction allows and a slip never
// overshoots within a step. Module-internal.
#include <btBulletDynamicsCommon.h>

namespace engine {
class WheelCollider;
}

namespace engine::detail {

struct BodyImpl;
struct WorldImpl;
struct WheelState;

class WheelSolver {
public:
    // Speed below which slip ratios use this denominator instead of the ground speed, m/s.
    static constexpr float SlipSpeedFloor = 1.0f;
    // Below this contact speed static friction (the curve's peak) holds the car, m/s.
    static constexpr float HoldSpeed = 0.5f;
    static constexpr int Iterations = 4;
    static constexpr int SlideIterations = 2;
    static constexpr float BumpStopFactor = 10.0f;
    static constexpr float MaxSpin = 2000.0f;  // rad/s

    static void stepBody(WorldImpl& world, BodyImpl& body, float dt);
    // Each wheel's share of the body's weight, for the spring preload.
    static void updateSprungMasses(BodyImpl& body);
    static void refreshMount(BodyImpl& body, WheelState& s, WheelCollider& w);
};

}  // namespace engine::detail
