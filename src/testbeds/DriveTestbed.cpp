#include "testbeds/DriveTestbed.h"

#include <algorithm>

#include "camera/BackupCamera.h"
#include "camera/CameraRig.h"
#include "camera/DayNightSetup.h"
#include "dashboard/CarUIControls.h"
#include "dashboard/GPS.h"
#include "dashboard/GpsMap.h"
#include "dashboard/Speedometer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/InCarScreen.h"
#include "scenes/CarTemplates.h"
#include "scenes/hud/ControlsHud.h"
#include "scenes/hud/DashboardHud.h"
#include "scenes/models/TestGround.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "testbeds/OrbitCamera.h"
#include "vehicle/CarController.h"
#include "vehicle/CarData.h"

namespace testbeds {

namespace {

// The shipped catalogue, or (with a warning from the loader) nine default sedans.
vehicle::CarCatalogue catalogue() {
    if (auto c = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath())) return *c;
    engine::log::warn("testbed", "no car catalogue; driving a default car");
    return vehicle::CarCatalogue{};
}

void addSun(engine::Scene& scene) {
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({48.0f, -35.0f, 0.0f});
    auto& light = sun.addComponent<engine::Light>(engine::Light::Type::Directional);
    light.intensity = 1.05f;
}

engine::Camera& addCamera(engine::Scene& scene) {
    engine::Object& o = scene.createObject("Main Camera");
    o.tag = "MainCamera";
    auto& cam = o.addComponent<engine::Camera>();
    cam.fieldOfView = 55.0f;
    cam.nearClip = 0.2f;
    cam.farClip = 950.0f;  // the fog is complete at 900 m
    return cam;
}

}  // namespace

void buildDriveTestbed(engine::Scene& scene) {
    addSun(scene);
    scenes::buildTestGround(scene);

    // A fresh save has no stored torques yet; the game's first start writes them.
    state::runFirstStart(engine::prefs());
    const vehicle::CarCatalogue cars = catalogue();
    const int index = std::clamp(engine::prefs().getInt(keys::Car), 0, vehicle::CarCatalogueSize - 1);
    // The whole player car as a map spawns it: physics, model, in-car gauges, input bridge,
    // tyre tuning, skid and brake effects, parking sensor and shadow.
    engine::Object& car = scenes::carTemplate(cars.cars[size_t(index)], index)(scene, {0.0f, 0.3f, 0.0f}, engine::Quat(1, 0, 0, 0));

    // The game's own controls: the HUD panels and keyboard. The dashboard reports the tank
    // ("Fuel") to the pedals when it starts.
    const scenes::hud::ControlsHud controls = scenes::hud::buildControlsHud(scene);
    const scenes::hud::DashboardHud dash = scenes::hud::buildDashboardHud(scene);
    dash.uiControls->allUI.emplace_back(controls.canvas->object());

    // The game's views: chase "1", driver's seat "2", high chase "3" (C cycles them), a
    // drag off the widgets orbits; the rear-view camera feeds the dashboard's small screen.
    camera::CameraRigOptions rigOptions;
    rigOptions.switchLabel = controls.cameraView;
    const camera::CameraRig rig = camera::buildCameraRig(scene, car, rigOptions);

    // The GPS map for the dashboard's small screen and the in-car screen, and the day
    // running on the store's clock.
    const dashboard::GPS& gps = dashboard::buildGpsMap(scene);
    auto rearView = rig.rearView ? rig.rearView->texture() : nullptr;
    dash.speedometer->gps = {gps.texture(), rearView};
    scenes::addInCarScreen(car, gps.texture(), rearView);
    camera::addDayNight(scene, scene.find("Sun"));
}

void buildCarLineupTestbed(engine::Scene& scene) {
    addSun(scene);
    scenes::TestGroundOptions ground;
    ground.scatteredCones = 0;
    ground.crateStacks = 0;
    scenes::buildTestGround(scene, ground);

    const vehicle::CarCatalogue cars = catalogue();
    const float spacing = 14.0f;  // wide enough for the camera to circle one car clear of the next
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        const vehicle::CarSpec& carSpec = cars.cars[size_t(i)];
        engine::Object& car = scene.createObject(carSpec.name);
        car.transform().localPosition = {(float(i) - 4.0f) * spacing, 0.0f, 100.0f};
        scenes::CarModel& model = scenes::CarModelBuilder(carSpec, i).build(car);
        // Show every lamp group on the odd cars, so one view has them on and off.
        if (i % 2 == 1)
            for (auto* g : {&model.drl, &model.lowBeam, &model.brakeLights, &model.reverseLights})
                if (engine::Object* o = g->get()) o->setActive(true);
    }
    // The first turn shows the whole line, then the camera visits each car for 4 s.
    auto& orbit = addCamera(scene).object().addComponent<OrbitCamera>();
    orbit.stops.push_back({0.0f, 0.6f, 100.0f});  // the middle car, then each in turn
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) orbit.stops.push_back({(float(i) - 4.0f) * spacing, 0.6f, 100.0f});
    orbit.radius = 7.0f;
    orbit.height = 2.0f;
    orbit.degreesPerSecond = 45.0f;
    orbit.startAngle = 20.0f;
}

void registerDriveTestbed() {
    engine::Testbed::add("drive", buildDriveTestbed);
    engine::Testbed::add("cars", buildCarLineupTestbed);
}

}  // namespace testbeds
