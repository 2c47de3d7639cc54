#pragma once
// The shared paint palette of the garage: fifteen colours for body paint and rims (index i
// is colour number i + 1), and the five window tints, black glass of rising opacity.
#include <array>

#include "engine/core/MathUtil.h"

namespace menus {

struct CarColorGenerator {
    std::array<engine::Vec4, 15> colours;

    static const CarColorGenerator& shared();
    static constexpr int count = 15;
};

inline constexpr int TintCount = 5;
// Alpha of each tint level, 0 (clear) to 255 (opaque).
inline constexpr std::array<int, TintCount> TintAlpha{0, 69, 128, 200, 255};

inline engine::Vec4 tintColour(int index) { return {0.0f, 0.0f, 0.0f, float(TintAlpha[size_t(index)]) / 255.0f}; }

}  // namespace menus
