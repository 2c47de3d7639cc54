#pragma once
// Builds the menu scene's options panel in code and wires it to its `OptionsMenu`: page one
// with steering, sensitivity, pedals and traffic density, page two with graphics, units,
// name and plate, the page switch and the back button.
namespace engine {
class Object;
namespace ui {
class PanelAnimator;
}
}  // namespace engine

namespace menus {
class MainMenuAnimations;
class OptionsMenu;
}  // namespace menus

namespace scenes {

struct OptionsPanel {
    engine::ui::PanelAnimator* panel = nullptr;
    menus::OptionsMenu* menu = nullptr;
};

// "OptionsMenu" under `root`, hidden until the main menu's OPTIONS opens it.
OptionsPanel buildOptionsPanel(engine::Object& root, menus::MainMenuAnimations& anim);

}  // namespace scenes
