#pragma once
// The instrument cluster's images, drawn in code since the game ships no image files:
// dial faces, rims, a tapered needle, round lamps. White or neutral where the dashboard
// tints them (needles turn red in sport mode, lamps take their warning colour).
#include <memory>

#include "engine/ui/DrawList.h"
#include "engine/ui/UiTypes.h"

namespace scenes::hud {

// A dark dial face with a soft inner shade and a light bezel, `size` pixels square.
std::shared_ptr<engine::ui::UiImage> dialFace(int size = 256);
// A thin white ring at the image's edge (the sport glow and arc gauges tint it).
std::shared_ptr<engine::ui::UiImage> dialRing(int size = 256, float thickness = 0.06f);
// A white needle pointing up, wide at the bottom (the pivot) and narrow at the tip.
std::shared_ptr<engine::ui::UiImage> needleShape(int width = 16, int height = 128);
// A filled white disc with an anti-aliased edge.
std::shared_ptr<engine::ui::UiImage> disc(int size = 64);

}  // namespace scenes::hud
