#pragma once
// A compass dial that turns in its own plane with the player car's heading; the dial's
// fixed tilt (x) and turn (y) come from the scene.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace dashboard {

class Compass : public engine::Component {
public:
    engine::Ref<engine::Object> Player;  // found by the tag "Player" when the scene starts
    engine::Vec3 dir{0.0f};              // x, y from the scene; z = heading, written each frame

    void start() override;
    void update() override;
};

}  // namespace dashboard
