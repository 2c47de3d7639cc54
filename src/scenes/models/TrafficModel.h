#pragma once
// Traffic cars are drawn many at a time, so their models are compacted when they are
// built: the body in `paint` and every part that never moves, changes colour or lights up
// become one mesh (colours baked into the vertices), the windows one, and each wheel one
// (tyre, rim in `rimColour` and disc): about eight draw calls a car instead of thirty-odd,
// with the same look. From `FarDistance` on, a car is a single mesh (body, windows and
// wheels at rest) and its plates and, farther off, its shadow are left out; from
// `BlockDistance`, a few boxes in its colours.
#include "engine/core/MathUtil.h"

namespace scenes {

class CarModel;

inline constexpr float TrafficFarDistance = 35.0f;
inline constexpr float TrafficShadowDistance = 60.0f;
inline constexpr float TrafficBlockDistance = 90.0f;  // from here on, a few boxes
inline constexpr float TrafficPlateDistance = 25.0f;

void compactForTraffic(CarModel& model, const engine::Vec4& paint, const engine::Vec4& rimColour);

}  // namespace scenes
