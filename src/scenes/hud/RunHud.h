#pragma once
// Builds the timed challenges' HUDs in code: two live labels top left while the run lasts
// (and a hidden warning under them), and the end panel with the result rows and the pause
// menu's retry, free-drive and menu buttons.
#include <array>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Object;
class Scene;
namespace ui {
class PanelAnimator;
class Text;
}  // namespace ui
}  // namespace engine

namespace challenges {
class ConsumptionChallenge;
class DistanceChallenge;
class DragRaceChallenge;
class DragRaceTriggers;
class ParkingChallenge;
class RaceCheckpointsManager;
}  // namespace challenges
namespace menus {
class PauseMenuREAL;
}

namespace scenes::hud {

struct RunHud {
    engine::Object* root = nullptr;  // the canvas object; the challenge manager switches it
    engine::ui::Text* top[2] = {nullptr, nullptr};
    engine::ui::Text* warning = nullptr;
    engine::ui::Text* title = nullptr;  // the end panel's heading
    engine::ui::PanelAnimator* end = nullptr;
    std::array<engine::ui::Text*, 4> rows{};  // result, best, coins, XP
};

// A canvas named `name`, hidden until the challenge manager switches it on.
RunHud buildRunHud(engine::Scene& scene, menus::PauseMenuREAL& pause, const char* name, const char* title,
                   const char* resultCaption, int sortOrder = 35);

// "Distance Challenge" and "Consumption Challenge" with their components wired.
challenges::DistanceChallenge& buildDistanceHud(engine::Scene& scene, menus::PauseMenuREAL& pause);
challenges::ConsumptionChallenge& buildConsumptionHud(engine::Scene& scene, menus::PauseMenuREAL& pause);
// "Checkpoint Race" over `checkpoints` (in driving order, the finish line last): each gets
// its zone component and a glowing gate to aim for.
challenges::RaceCheckpointsManager& buildRaceHud(engine::Scene& scene, menus::PauseMenuREAL& pause,
                                                 const std::vector<engine::Ref<engine::Object>>& checkpoints);
// "Parking Challenge", with its tally of `spaces`; each space (with its four "Corner" children)
// gets its corner zones and its check.
challenges::ParkingChallenge& buildParkingHud(engine::Scene& scene, menus::PauseMenuREAL& pause,
                                              const std::vector<engine::Ref<engine::Object>>& spaces);

// "Drag Race": the countdown and start light, and the end panel with both times. The three
// strip zones get their role: the start line, the start position and the finish line.
struct DragZones {
    engine::Object* startLine = nullptr;
    engine::Object* startPosition = nullptr;
    engine::Object* finishLine = nullptr;
};
challenges::DragRaceChallenge& buildDragHud(engine::Scene& scene, menus::PauseMenuREAL& pause, const DragZones& zones);

}  // namespace scenes::hud
