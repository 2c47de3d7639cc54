#pragma once
// How a surface looks: main colour (alpha below 1 or `transparent` puts it in the sorted
// transparent pass, for glass), emission for lamps, unlit for sky-like and UI-like parts,
// an optional texture or a camera's render target (an in-car screen), whether it casts the
// sun's shadow, and a gloss for lacquered paint, chrome and glass. Plain values: each
// MeshRenderer owns its own copy.
#include <memory>

#include "engine/core/MathUtil.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

struct Material {
    Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 emission{0.0f};  // added after lighting, not fogged away entirely
    bool unlit = false;   // colour (and texture) only: no lights, no fog
    bool transparent = false;  // blended even when colour.a is 1 (texture alpha)
    bool doubleSided = false;
    bool fog = true;
    // Pulls decals (road markings, blob shadows) towards the camera so they never z-fight
    // the surface under them; 0 for ordinary geometry.
    float depthOffset = 0.0f;
    // Into the sun's shadow map (cars, buildings, trees); off for the ground, which only
    // receives. Blended, unlit, glowing and decal surfaces never cast (glass lets the sun
    // through, lamps are small and lit).
    bool castShadows = true;
    // A fake shadow (a car's dark blob): drawn only by cameras that get no real shadows.
    bool shadowStandIn = false;
    // 0 matt (no highlight); up to 1 a clear-coated or glazed surface: a soft sheen and a
    // sharp sun highlight, plus a sky reflection that grows at grazing angles (so clear glass
    // still shows as glass).
    float gloss = 0.0f;
    std::shared_ptr<Texture> texture;  // multiplied with colour; nullptr: none
    // Sampled instead of `texture` when set, with uvs laid out as for a CPU image (v = 0 at
    // the top). Before any camera has drawn into it the surface shows plain colour.
    std::shared_ptr<RenderTexture> renderTexture;

    bool blended() const { return transparent || colour.a < 0.999f; }
    bool castsShadow() const {
        return castShadows && !blended() && !unlit && emission == Vec3(0.0f) && depthOffset <= 0.0f && !shadowStandIn;
    }
    // Draws exactly like the other: such surfaces can share a merged mesh or one instanced call.
    bool looksLike(const Material& o) const {
        return colour == o.colour && emission == o.emission && unlit == o.unlit && transparent == o.transparent &&
               doubleSided == o.doubleSided && fog == o.fog && depthOffset == o.depthOffset && gloss == o.gloss &&
               texture == o.texture && renderTexture == o.renderTexture && castShadows == o.castShadows &&
               shadowStandIn == o.shadowStandIn;
    }

    static Material opaque(const Vec4& c) { Material m; m.colour = c; return m; }
    static Material glass(const Vec4& c) { Material m; m.colour = c; m.transparent = true; return m; }
    static Material emissive(const Vec3& c) { Material m; m.colour = Vec4(c, 1.0f); m.emission = c; return m; }
};

}  // namespace engine
