#pragma once
// Builds the menu scene's garage in code and wires it to its `GarageMenu` and the
// turntable's car browser: the top bar, the shown car's name, performance bars and price
// or fuel, the browse arrows, buy/select, the tuning menu with its three stages per
// section, and the back button.
namespace engine {
class Object;
namespace ui {
class PanelAnimator;
}
}  // namespace engine

namespace menus {
class DisplayCar;
class GarageMenu;
class MainMenuAnimations;
}  // namespace menus

namespace scenes {

struct GaragePanel {
    engine::ui::PanelAnimator* panel = nullptr;
    engine::ui::PanelAnimator* tuning = nullptr;
    menus::GarageMenu* menu = nullptr;
};

// "GarageMenu" (and its "TuningMenu") under `root`, hidden until GARAGE opens it.
GaragePanel buildGaragePanel(engine::Object& root, menus::MainMenuAnimations& anim, menus::DisplayCar& display);

}  // namespace scenes
