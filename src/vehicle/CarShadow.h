#pragma once
// Keeps the flat shadow under the player's car: at scene start the shadow leaves the car's
// hierarchy, then every frame it sits on the ground plane (height 0) below the car and
// turns with the car's heading only, so it never tilts or lifts when the car does.
#include "engine/core/Component.h"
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
    bool following_ = false;
};

}  // namespace vehicle
