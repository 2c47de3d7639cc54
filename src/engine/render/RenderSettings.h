#pragma once
// The scene's lighting environment: ambient colour, distance fog and the procedural sky
// (a gradient dome with a sun disc, stars by night and drifting clouds, that can be
// turned). One per scene, made on demand: `RenderSettings::of(scene)`; the day-and-night
// cycle edits it at run time. Colours are sRGB, as a colour picker shows them.
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"

namespace engine {

class RenderSettings : public SceneSystem {
public:
    explicit RenderSettings(Scene&) {}
    static RenderSettings& of(Scene& scene) { return scene.system<RenderSettings>(); }

    Vec3 ambient{0.38f, 0.40f, 0.45f};

    enum class FogMode { Off, Linear, Exponential };
    FogMode fogMode = FogMode::Linear;
    Vec3 fogColour{0.72f, 0.80f, 0.88f};
    float fogStart = 150.0f;  // linear
    float fogEnd = 900.0f;    // linear
    float fogDensity = 0.002f;  // exponential

    struct Sky {
        bool enabled = true;
        Vec3 zenith{0.22f, 0.42f, 0.78f};
        Vec3 horizon{0.72f, 0.82f, 0.92f};
        Vec3 ground{0.35f, 0.36f, 0.34f};
        Vec3 sunColour{1.0f, 0.95f, 0.8f};
        float sunSize = 2.5f;  // disc radius, degrees; 0 hides it
        float rotation = 0.0f; // turns the dome about the vertical axis (degrees); the sun disc
                               // stays where the sun light comes from
        float exposure = 1.0f; // darkens the dome at night
        // How much of the sky the clouds cover, 0 (none) to 1 (overcast).
        float clouds = 0.45f;
        // Cloud drift, in widths of the cloud texture per real second.
        Vec2 cloudDrift{0.0035f, 0.0012f};
        // Stars come out as the sun sinks below the horizon.
        bool stars = true;
    } sky;

    // The sun disc's direction when no directional light exists (towards the sun).
    Vec3 fallbackSunDirection = glm::normalize(Vec3(0.3f, 0.6f, 0.4f));
};

}  // namespace engine
