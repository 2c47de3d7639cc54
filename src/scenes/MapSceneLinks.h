#pragma once
// Finishes a map scene once its car exists: the spawner creates the car when the scene
// wakes, so the views that follow it are built here, right after the spawner's wake-up
// and before anything starts.
#include <memory>

#include "dashboard/Speedometer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Text.h"
#include "vehicle/CarSpawner.h"

namespace scenes {

class MapSceneLinks : public engine::Component {
public:
    engine::Ref<vehicle::CarSpawner> spawner;
    // The dashboard screen and the car's in-car screen get the GPS map and the rig's rear view.
    engine::Ref<dashboard::Speedometer> speedometer;
    std::shared_ptr<engine::RenderTexture> gpsTexture;
    // The camera button's label, which names the active view.
    engine::Ref<engine::ui::Text> cameraLabel;

    void awake() override;
};

// Loads the menu scene when it starts (a map that could not be built).
class ReturnToMenu : public engine::Component {
public:
    int menuScene = 1;
    void start() override;
};

}  // namespace scenes
