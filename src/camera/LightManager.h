#pragma once
// The driving maps' day-and-night cycle: advances a clock kept in the store (so it carries
// from one drive to the next and the dashboard clock can show it), colours the ambient
// light, the sun, the sky and the fog from a LightingPreset, swings the sun round the sky
// and turns the sky dome.
#include <memory>

#include "camera/LightingPreset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

namespace camera {

class LightManager : public engine::Component {
public:
    engine::Ref<engine::Light> DirectionalLight;    // the sun; none: only ambient and sky change
    std::shared_ptr<const LightingPreset> Preset;   // none: the clock stands still
    float TimeOfDay = 0.0f;     // hour 0..24
    float MinutesOfDay = 0.0f;  // minutes 0..59
    float TimeSpeed = 0.023f;   // clock hours per second
    bool ResTime = false;       // restart the clock when the scene starts
    int TimeSet = 8;            // hour a fresh clock starts at

    void start() override;
    void update() override;

    // Colours and sun pose for the clock hour `hour`, without advancing the clock.
    void applyLighting(float hour);

    // Sun rotation for a clock hour: below the horizon at 0 h, rising at 6 h, overhead at 12 h.
    static engine::Vec3 sunEuler(float hour);
};

}  // namespace camera
