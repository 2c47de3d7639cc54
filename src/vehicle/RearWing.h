#pragma once
// The animated rear wing of the sporty cars: an animation controller with the one bool
// parameter "on" (deployed in sport mode). It eases the wing object between its rest pose
// and a raised, tilted pose over `duration` seconds of game time.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace vehicle {

class RearWing : public engine::Component {
public:
    float raise = 0.12f;     // metres up when deployed
    float tilt = -12.0f;     // degrees about the wing's x axis when deployed
    float duration = 0.4f;   // seconds for a full deploy or retract

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    float progress() const { return t_; }

    void awake() override;
    void update() override;

private:
    void apply();

    bool on_ = false;
    float t_ = 0.0f;
    engine::Vec3 restPosition_{0.0f};
    engine::Quat restRotation_{1, 0, 0, 0};
};

}  // namespace vehicle
