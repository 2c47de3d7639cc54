#pragma once
// Traffic cars are drawn many at a time, so their models are compacted when they are
// built: the painted panels become one mesh, the windows one, every part that never
// moves, changes colour or lights up one (its colours baked into the vertices), and each
// wheel one (tyre, rim in `rimColour` and disc). About ten draw calls a car instead of
// thirty-odd; the look stays the same.
#include "engine/core/MathUtil.h"

namespace scenes {

class CarModel;

void compactForTraffic(CarModel& model, const engine::Vec4& rimColour);

}  // namespace scenes
