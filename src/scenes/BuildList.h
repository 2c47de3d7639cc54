#pragma once
// The game's scenes by build index: 0 intro, 1 menu, 2..5 the maps. Only the scenes that
// exist in this build are registered; loading any other index is logged and ignored.
namespace engine {
class Scene;
}

namespace scenes {

void registerBuildList();
void buildIntro(engine::Scene& scene);

}  // namespace scenes
