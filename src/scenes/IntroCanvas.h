#pragma once
// The intro's look: a dark screen on which the game's title fades in and out while the
// intro applies the graphics quality and loads the menu.
namespace engine {
class Scene;
}

namespace scenes {

void buildIntroCanvas(engine::Scene& scene);

}  // namespace scenes
