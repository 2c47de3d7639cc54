#pragma once
// sRGB to linear conversion. Every colour the game authors (materials, lights, fog, sky,
// UI) is written as sRGB, the way a colour picker shows it; the renderer decodes them,
// lights in linear space and encodes each pixel back to sRGB once, in its last shader stage.
#include <cmath>

#include "engine/core/MathUtil.h"

namespace engine::colour {

inline float srgbToLinear(float c) {
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline Vec3 srgbToLinear(const Vec3& c) { return {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)}; }
// Alpha is coverage, not colour: it stays as it is.
inline Vec4 srgbToLinear(const Vec4& c) { return {srgbToLinear(Vec3(c)), c.a}; }

}  // namespace engine::colour
