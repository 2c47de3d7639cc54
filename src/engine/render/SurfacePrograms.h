#pragma once
// The surface shader's variants (render-module internal): one program per set of features
// a draw needs, built the first time a draw needs it. A software rasteriser runs both sides
// of a branch for every block of pixels, so features chosen at compile time, not by
// uniforms, keep plain surfaces from paying for texturing, gloss and shadow lookups.
// Each variant uploads the camera's environment (view, sun, fog, shadow map, local
// lights) the first time it is used after that environment changed.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/MathUtil.h"
#include "engine/render/GlProgram.h"

namespace engine {

struct SurfaceFeatures {
    bool texture = false;
    bool unlit = false;  // colour (and texture) only: the rest is ignored
    bool gloss = false;
    int fog = 0;           // 0 none, 1 linear, 2 exponential
    int shadowFilter = 0;  // shadow map lookups a side (1..3); 0: no shadow map
    int key() const;
};

// What one camera's draws share; colours linear.
struct SurfaceEnvironment {
    static constexpr int MaxLights = 8;
    Mat4 viewProj{1.0f};
    Vec3 ambient{0.0f}, sunDirection{0.0f, 1.0f, 0.0f}, sunColour{0.0f}, cameraPosition{0.0f};
    Vec4 fog{0.0f};  // mode, start, end, density
    Vec3 fogColour{0.0f};
    Vec4 shadow{0.0f};  // strength, texel in uv, fade start, end
    Mat4 shadowMatrix{1.0f};
    Vec2 shadowBias{0.0f};
    int lightCount = 0;
    Vec4 lightPosition[MaxLights], lightDirection[MaxLights], lightColour[MaxLights];
};

class SurfacePrograms {
public:
    struct Uniforms {
        int viewProj, colour, emission, gloss, flipV, ambient, sunDirection, sunColour, lightCount, lightPosition,
            lightDirection, lightColour, cameraPosition, fog, fogColour, shadowMatrix, shadow, shadowBias;
    };
    SurfacePrograms();
    ~SurfacePrograms();

    // Builds the plain lit variant, so a shader that does not build shows at start-up.
    bool init();
    // Binds the variant for these features, built on first use, its environment up to date;
    // nullptr (logged once) when that variant does not build.
    const Uniforms* use(const SurfaceFeatures& f);
    // For the next camera: every variant uploads these values when next used.
    SurfaceEnvironment& environment() { return env_; }
    void environmentChanged() { ++stamp_; }
    // Another program was bound: the next use binds again.
    void forget() { current_ = -1; }
    int built() const;

private:
    struct Variant;
    static constexpr int VariantCount = 128;
    std::array<std::unique_ptr<Variant>, VariantCount> variants_;
    SurfaceEnvironment env_;
    uint64_t stamp_ = 1;
    int current_ = -1;
};

}  // namespace engine
