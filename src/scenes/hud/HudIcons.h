#pragma once
// Icons of the driving HUD drawn in code (the game ships no image files): the steering
// wheel and the three headlight-switch modes.
#include <memory>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/UiTypes.h"

namespace scenes::hud {

// A wheel rim with three spokes and a hub, white on transparent, `size` pixels square.
std::shared_ptr<engine::ui::UiImage> steeringWheelIcon(int size = 128);
// A map marker: a white disc inside a dark rim, to be tinted by the image colour.
std::shared_ptr<engine::ui::UiImage> markerDotIcon(int size = 32);
// Off (dim lamp), daytime running lights (lamp with short rays), low beam (rays angled down).
std::vector<std::shared_ptr<engine::ui::UiImage>> headlightIcons(int size = 64);

}  // namespace scenes::hud
