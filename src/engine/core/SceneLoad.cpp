#include "engine/core/SceneLoad.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {

Routine loadBehindOverlay(Ref<Object> overlay, int sceneIndex, float delaySeconds, bool& busy) {
    if (Object* o = overlay.get()) o->setActive(true);
    co_await waitSeconds(delaySeconds);
    SceneManager& scenes = Engine::get().scenes();
    if (scenes.loadAsync(sceneIndex)) {
        // A switch ends this scene and this routine with it; still here means it failed.
        co_await waitUntil([&scenes] { return !scenes.isLoading(); });
        co_await nextFrame();
    }
    log::warn("scene", "scene " + std::to_string(sceneIndex) + " did not load; staying here");
    if (Object* o = overlay.get()) o->setActive(false);
    busy = false;
}

}  // namespace engine
