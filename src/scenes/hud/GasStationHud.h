#pragma once
// Builds the gas-station panel in code and wires it to the refill menu: the tank gauge,
// the level and price labels, the pay and close buttons and the two sounds.
namespace engine {
class Scene;
namespace ui {
class Button;
class Canvas;
class Image;
class PanelAnimator;
class Text;
}  // namespace ui
}  // namespace engine

namespace challenges {
class GasRefillMenu;
}

namespace scenes::hud {

struct GasStationHud {
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::PanelAnimator* panel = nullptr;
    engine::ui::Image* gauge = nullptr;
    engine::ui::Text* level = nullptr;
    engine::ui::Text* price = nullptr;
    engine::ui::Button* pay = nullptr;
    engine::ui::Button* close = nullptr;
};

// Builds the canvas "Gas Station HUD" and fills the menu's panel fields.
GasStationHud buildGasStationHud(engine::Scene& scene, challenges::GasRefillMenu& menu, int sortOrder = 31);

}  // namespace scenes::hud
