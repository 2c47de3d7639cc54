#pragma once
// Squeals the brakes: while the brake pedal is held above 60 km/h the squeal sound plays,
// and it stops the frame the pedal is released or the car slows below that.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace vehicle {

class BrakeSqueak : public engine::Component {
public:
    static constexpr float SquealSpeedKph = 60.0f;

    engine::Ref<engine::AudioSource> squeak;

    void awake() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace vehicle
