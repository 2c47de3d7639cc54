#pragma once
// sRGB <-> linear conversions. Every colour the game authors (materials, lights, fog, sky,
// UI) is written as sRGB, the way a colour picker shows it; the renderer lights in linear
// space and encodes each pixel back to sRGB once, in the last shader stage.
#include <cmath>

#include "engine/core/MathUtil.h"

namespace engine::colour {

inline float srgbToLinear(float c) {
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float linearToSrgb(float c) {
    if (c <= 0.0f) return 0.0f;
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

inline Vec3 srgbToLinear(const Vec3& c) { return {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)}; }
inline Vec3 linearToSrgb(const Vec3& c) { return {linearToSrgb(c.r), linearToSrgb(c.g), linearToSrgb(c.b)}; }
// Alpha is coverage, not colour: it stays as it is.
inline Vec4 srgbToLinear(const Vec4& c) { return {srgbToLinear(Vec3(c)), c.a}; }

}  // namespace engine::colour
