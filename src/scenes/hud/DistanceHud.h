#pragma once
// Builds the distance runs' HUD in code: the countdown and the distance driven while the
// run lasts, and the end panel with the distance (or "FAILED"), the map's best, the coins
// and experience earned and the pause menu's retry, free-drive and menu buttons.
namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace challenges {
class DistanceChallenge;
}
namespace menus {
class PauseMenuREAL;
}

namespace scenes::hud {

// "Distance Challenge", hidden until the challenge manager switches it on.
challenges::DistanceChallenge& buildDistanceHud(engine::Scene& scene, menus::PauseMenuREAL& pause, int sortOrder = 35);

}  // namespace scenes::hud
