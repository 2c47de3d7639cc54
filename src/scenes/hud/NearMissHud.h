#pragma once
// Builds the near-miss banner of the map's HUD in code and wires it to its CarMenuEffects:
// a dark strip at the top of the screen, under the horn and light buttons, with the title
// and a bar that drains while the banner shows, and the whoosh it plays.
namespace engine {
class Scene;
namespace ui {
class Canvas;
class Image;
class PanelAnimator;
class Text;
}  // namespace ui
}  // namespace engine

namespace challenges {
class CarMenuEffects;
}

namespace scenes::hud {

inline constexpr const char* NearMissClip = "whoosh";

struct NearMissHud {
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::PanelAnimator* banner = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Image* fill = nullptr;
    challenges::CarMenuEffects* effects = nullptr;
};

// The canvas "Near Miss HUD" with its banner hidden, and the banner's component on it.
NearMissHud buildNearMissHud(engine::Scene& scene, int sortOrder = 20);

}  // namespace scenes::hud
