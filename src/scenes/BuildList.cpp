#include "scenes/BuildList.h"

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
engine::SceneManager::Builder withSaveBanner(void (*build)(engine::Scene&)) {
    return [build](engine::Scene& scene) {
        build(scene);
        buildSaveBanner(scene);
    };
}

}  // namespace

void registerBuildList() {
    engine::SceneManager::registerScene(0, "intro", withSaveBanner(buildIntro));
    engine::SceneManager::registerScene(1, "menu", withSaveBanner(buildMenu));
    engine::SceneManager::registerScene(2, "MOUNTAIN CITY", withSaveBanner(buildMountainCity));
}

}  // namespace scenes
