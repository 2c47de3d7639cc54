#pragma once
// Pictures of the four maps for the map selection and the loading overlay, painted in
// code (no image files ship with the game): a skyline under a mountain, a town on rolling
// hills, a ring road seen from above and a circuit with kerbs and grandstands.
#include <memory>

#include "engine/ui/DrawList.h"
#include "engine/ui/UiTypes.h"

namespace scenes {

inline constexpr int MapPictureCount = 4;

// Picture of map entry `map` (0..3; anything else gives a neutral dark backdrop).
std::shared_ptr<engine::ui::UiImage> mapPicture(int map, int width = 480, int height = 270);
// A vertical or horizontal ramp from `from` to `to` (RGBA 0..1), for panel shading.
std::shared_ptr<engine::ui::UiImage> gradientPicture(engine::ui::Color from, engine::ui::Color to, bool vertical,
                                                     int size = 256);
// A filled disc with a soft edge, white on transparent (tinted by the Image colour).
std::shared_ptr<engine::ui::UiImage> discPicture(int size = 128);

}  // namespace scenes
