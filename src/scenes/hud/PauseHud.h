#pragma once
// Builds the map's pause menu in code and wires it to its controller: the pause button,
// the panel with the top-down map (its own camera drawing into a texture while the panel
// shows it), the coins, experience and level, the buttons, the coin shop panel and the
// loading overlay.
namespace engine {
class Camera;
class Object;
class Scene;
namespace ui {
class Button;
class Canvas;
class Image;
class PanelAnimator;
class Text;
}  // namespace ui
}  // namespace engine

namespace menus {
class PauseMenuREAL;
}

namespace scenes::hud {

struct PauseHud {
    engine::ui::Canvas* canvas = nullptr;
    menus::PauseMenuREAL* menu = nullptr;
    engine::ui::Button* pause = nullptr;
    engine::ui::PanelAnimator* panel = nullptr;
    engine::Camera* mapCamera = nullptr;
    engine::ui::Image* map = nullptr;  // the top-down map's picture
    engine::ui::Button* resume = nullptr;
    engine::ui::Button* zoom = nullptr;
    engine::ui::Button* retry = nullptr;
    engine::ui::Button* rescue = nullptr;
    engine::ui::Button* leaveChallenge = nullptr;
    engine::ui::Button* shop = nullptr;
    engine::ui::Button* mainMenu = nullptr;
    engine::ui::Button* photo = nullptr;
    engine::ui::PanelAnimator* shopPanel = nullptr;
    engine::ui::Button* shopClose = nullptr;
    engine::Object* loading = nullptr;
};

// Builds the canvas "Pause HUD" with a "Pause Menu" controller; above the other HUDs.
PauseHud buildPauseHud(engine::Scene& scene, int sortOrder = 40);

}  // namespace scenes::hud
