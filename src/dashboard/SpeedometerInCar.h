#pragma once
// Turns the physical needles of a car model's own instrument cluster, seen from the
// interior camera: a rev needle, a speed needle (always km/h), or both. The speed needle
// moves in steps of one metre per second (3.6 km/h), like a cheap mechanical gauge.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dashboard {

class SpeedometerInCar : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::Object>;

    bool RevOn = false;
    bool SpeedOn = false;

    float MaxAngle = 1.0f;
    float MinAngle = 0.0f;
    ObjectRef NeedleTransform;
    float rotationXRev = 0.0f;
    float rotationYRev = 0.0f;
    float Rev = 0.0f;
    float RevMax = 8.0f;

    float MaxAngleSpeed = 1.0f;
    float MinAngleSpeed = 0.0f;
    ObjectRef NeedleTransformSpeed;
    float rotationXSpd = 0.0f;
    float rotationYSpd = 0.0f;
    float Spd = 0.0f;
    float SpdMax = 0.0f;

    void update() override;
    void UseRev();
    void useSpeed();

    void remapRefs(const engine::CloneMap& map) override;

private:
    // Sets a needle to this component's own tilt plus the given offsets, turned by `z`.
    void pose(engine::Object& needle, float offsetX, float offsetY, float z) const;
};

}  // namespace dashboard
