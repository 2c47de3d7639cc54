#pragma once
// Builds the on-screen instrument cluster in code, laid out at 1280x720 between the
// steering control and the drive selector at the bottom of the screen: the rev counter on
// the left, the speedometer on the right, the GPS / rear-view screen, clock, fuel gauge
// and lamps between them, the trip computer along the top edge. The Speedometer on the
// canvas is wired to every part; CarUIControls hides the cluster in the interior view.
namespace engine {
class Object;
class Scene;
namespace ui {
class Canvas;
}  // namespace ui
}  // namespace engine

namespace dashboard {
class CarUIControls;
class Speedometer;
}  // namespace dashboard

namespace scenes::hud {

struct DashboardHud {
    engine::ui::Canvas* canvas = nullptr;
    engine::Object* cluster = nullptr;  // what the interior view hides
    dashboard::Speedometer* speedometer = nullptr;
    dashboard::CarUIControls* uiControls = nullptr;
};

// Builds the canvas "Dashboard HUD" and the object "UI Controls" in `scene`. The cluster
// is centred in the gap the controls leave for the side "LR" holds now; build it before
// the scene starts. Other canvases that screenshot mode hides go into
// `uiControls->allUI`.
DashboardHud buildDashboardHud(engine::Scene& scene, int sortOrder = 5);

}  // namespace scenes::hud
