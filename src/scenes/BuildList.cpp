#include "scenes/BuildList.h"

#include <functional>
#include <utility>

#include "engine/core/SceneManager.h"
#include "menus/IntroScene.h"
#include "scenes/IntroCanvas.h"
#include "scenes/MapScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SaveBannerCanvas.h"
#include "state/Starter.h"

namespace scenes {

void buildIntro(engine::Scene& scene) {
    engine::Object& root = scene.createObject("Intro");
    // The first-run set-up runs here, before any scene that reads the catalogue.
    root.addComponent<state::Starter>();
    root.addComponent<menus::IntroScene>();
    buildIntroCanvas(scene);
}

namespace {

// Every scene of the game carries the save banner over its own UI.
engine::SceneManager::Builder withSaveBanner(std::function<void(engine::Scene&)> build) {
    return [build = std::move(build)](engine::Scene& scene) {
        build(scene);
        buildSaveBanner(scene);
    };
}

}  // namespace

void registerBuildList() {
    engine::SceneManager::registerScene(0, "intro", withSaveBanner(buildIntro));
    engine::SceneManager::registerScene(1, "menu", withSaveBanner(buildMenu));
    for (const MapSceneEntry& e : MapScenes) {
        const int index = e.scene;
        engine::SceneManager::registerScene(index, e.name, withSaveBanner([index](engine::Scene& scene) {
            buildMapScene(scene, index, mapPath(index));
        }));
    }
}

}  // namespace scenes
