#pragma once
// Builds the map's activity panels in code and wires them to the challenge manager: the
// challenge menu (six challenge buttons, the description, start and close), the parking
// menu, the loading overlay and the prompts the zones show while the car is inside.
#include <array>
#include <string>

namespace engine {
class Object;
class Scene;
namespace ui {
class Button;
class Canvas;
class PanelAnimator;
class Text;
}  // namespace ui
}  // namespace engine

namespace challenges {
class ChallengesManager;
}

namespace scenes::hud {

struct ChallengeHud {
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::PanelAnimator* menu = nullptr;
    std::array<engine::ui::Button*, 6> challenge{};  // codes 1..6
    engine::ui::Text* info = nullptr;
    engine::ui::Button* start = nullptr;
    engine::ui::Button* close = nullptr;
    engine::ui::PanelAnimator* parking = nullptr;
    engine::ui::Button* parkStart = nullptr;
    engine::ui::Button* parkClose = nullptr;
    engine::Object* loading = nullptr;
};

// Button labels and descriptions of codes 1..6.
extern const std::array<const char*, 6> ChallengeNames;
extern const std::array<const char*, 6> ChallengeDescriptions;

// Builds the canvas "Challenge HUD" and fills the manager's menu fields.
ChallengeHud buildChallengeHud(engine::Scene& scene, challenges::ChallengesManager& manager, int sortOrder = 30);

// A hidden prompt near the top of the screen, for a zone's `triggerTxt`.
engine::Object& addZonePrompt(engine::ui::Canvas& canvas, const std::string& name, const std::string& text);

}  // namespace scenes::hud
