#pragma once
// Turns the tyre and brake tuning stages bought in the garage into forward tyre friction:
// one stiffness while driving and another while the brake pedal is held, fixed when the
// car starts and written to the four wheels every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/WheelFrictionCurve.h"

namespace engine {
class WheelCollider;
}

namespace vehicle {

class WheelUpgrades : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> w1, w2, w3, w4;
    engine::WheelFrictionCurve f1, f2, f3, f4;
    float grip = 1.1f;
    float brake = 1.1f;
    int car = 0;
    float startGrip = 1.0f;

    // Stiffness bonus of a stage 0..3, or a negative value for a stage that does not exist.
    static float brakeBonus(int stage);
    static float gripBonus(int stage);

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    void findWheels();
};

}  // namespace vehicle
