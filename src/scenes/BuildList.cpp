#include "scenes/BuildList.h"

#include "engine/core/SceneManager.h"
#include "menus/IntroScene.h"
#include "scenes/IntroCanvas.h"
#include "scenes/MapScene.h"
#include "scenes/MenuScene.h"
#include "state/Starter.h"

namespace scenes {

void buildIntro(engine::Scene& scene) {
    engine::Object& root = scene.createObject("Intro");
    // The first-run set-up runs here, before any scene that reads the catalogue.
    root.addComponent<state::Starter>();
    root.addComponent<menus::IntroScene>();
    buildIntroCanvas(scene);
}

void registerBuildList() {
    engine::SceneManager::registerScene(0, "intro", buildIntro);
    engine::SceneManager::registerScene(1, "menu", buildMenu);
    engine::SceneManager::registerScene(2, "MOUNTAIN CITY", buildMountainCity);
}

}  // namespace scenes
