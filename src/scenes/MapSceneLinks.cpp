/*
 * Builds the driving views round the spawned car and passes the GPS and rear-view textures to the
 * dashboard and the in-car screen; a second component loads the menu scene for a failed map.
 */
#include "scenes/MapSceneLinks.h"

#include "camera/BackupCamera.h"
#include "camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "scenes/models/InCarScreen.h"

namespace scenes {

void MapSceneLinks::awake() {
    engine::Object* car = spawner ? spawner->instan.get() : nullptr;
    if (!car) {
        engine::log::warn("map", "no player car was spawned; the map has no driving view");
        return;
    }
    camera::CameraRigOptions options;
    options.switchLabel = cameraLabel.get();
    const camera::CameraRig rig = camera::buildCameraRig(scene(), *car, options);
    // A rig without a rear view gives a null texture, which both screens below receive as it is.
    auto rearView = rig.rearView ? rig.rearView->texture() : nullptr;
    if (speedometer) speedometer->gps = {gpsTexture, rearView};
    addInCarScreen(*car, gpsTexture, rearView);
}

void ReturnToMenu::start() {
    if (engine::Engine::exists()) engine::Engine::get().scenes().loadAsync(menuScene);
}

}  // namespace scenes
