#pragma once
// Keeps the flat shadow under the player's car: at scene start the shadow leaves the car's
// hierarchy, then every frame a short downward cast finds the ground below the car and the
// shadow lies on it, along the slope, turned with the car's heading only, so it never
// tilts with the body or lifts when the car jumps.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace vehicle {

class CarShadow : public engine::Component {
public:
    static constexpr const char* PlayerTag = "Player";

    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> node;

    void awake() override;
    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    bool findGround(const engine::Vec3& above, engine::Vec3& point, engine::Vec3& normal) const;

    bool following_ = false;
    float groundHeight_ = 0.0f;
};

}  // namespace vehicle
