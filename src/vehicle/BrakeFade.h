#pragma once
// Heats the brake discs: braking above 80 km/h builds up heat with the braking time and the
// speed, releasing the pedal cools them at a fraction of that rate, and the disc renderers
// turn from near white to full red as the fade grows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
}

namespace vehicle {

class BrakeFade : public engine::Component {
public:
    static constexpr float HeatingSpeedKph = 80.0f;
    static constexpr float CoolingRate = 0.18f;  // of the heating rate

    float speed = 0.0f;    // km/h when the brakes were last heated
    float seconds = 0.0f;  // accumulated heating time
    float fadeResist = 0.0f;
    std::vector<engine::Ref<engine::MeshRenderer>> brakes;
    float brkCol = 0.0f;
    float spd = 0.0f;

    // Fade 0..1 for the current state.
    float fade() const;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace vehicle
