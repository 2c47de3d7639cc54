#pragma once
// Builds the menu scene's about panel in code and wires it to its `AboutMenu`: the game's
// name, the distance driven, the two social buttons with their bonus badges and the back
// button.
namespace engine {
class Object;
namespace ui {
class PanelAnimator;
}
}  // namespace engine

namespace menus {
class AboutMenu;
class MainMenuAnimations;
}  // namespace menus

namespace scenes {

struct AboutPanel {
    engine::ui::PanelAnimator* panel = nullptr;
    menus::AboutMenu* menu = nullptr;
};

// "AboutMenu" under `root`, hidden until the main menu's ABOUT opens it.
AboutPanel buildAboutPanel(engine::Object& root, menus::MainMenuAnimations& anim);

}  // namespace scenes
