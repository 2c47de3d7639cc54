#pragma once
// The tall glowing column over a map zone, seen from far off so a player finds the zone;
// it fades while the player's car is inside, where it would only fill the view.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class Object;
}  // namespace engine

namespace challenges {

class ZoneBeacon : public engine::Component {
public:
    static constexpr float Opacity = 0.32f;       // seen from outside
    static constexpr float InsideOpacity = 0.06f; // the player is in the zone
    static constexpr float FadePerSecond = 1.5f;

    engine::Ref<engine::Object> zone;       // the zone's trigger object (its frame)
    engine::Vec2 halfSize{1.0f};            // the zone's half extent in its own x and z
    engine::Ref<engine::MeshRenderer> glow;

    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    bool playerInside() const;
    float opacity() const { return opacity_; }

private:
    engine::Ref<engine::Object> player_;
    float opacity_ = Opacity;
};

}  // namespace challenges
