/*
 * Registers two scenes that share one map, sun and fog setup. The overview scene hangs an orbiting
 * camera over the map, while the driving scene builds the stored car at the map's start point,
 * adds keyboard and HUD control, and lets a follow camera trail it. The stored prefs pick the car,
 * so first-start values are written before it is built.
 */
#include "testbeds/MapTestbed.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "scenes/hud/ControlsHud.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/models/CarModelBuilder.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "testbeds/FollowCamera.h"
#include "testbeds/OrbitCamera.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarData.h"
#include "vehicle/CarUserControl.h"

namespace testbeds {

namespace {

// The shipped map built into the scene, with a sun and a long view; false without a map.
bool buildMap(engine::Scene& scene, maps::MapWorld& world) {
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<engine::Light>(engine::Light::Type::Directional).intensity = 1.05f;
    auto& rs = engine::RenderSettings::of(scene);
    rs.fogStart = 600.0f;
    rs.fogEnd = 2600.0f;
    const auto map = maps::loadMap(maps::mapsFolder() + "/mountain_city.json");
    if (!map) {
        engine::log::warn("testbed", "mountain_city.json did not load; nothing to show");
        return false;
    }
    // The world is filled in only on success; after a failed load the caller's copy stays as it
    // was, though the sun and fog are already in the scene.
    world = maps::buildMapWorld(scene, *map);
    return true;
}

engine::Camera& addCamera(engine::Scene& scene, float farClip) {
    engine::Object& o = scene.createObject("Main Camera");
    o.tag = "MainCamera";
    auto& cam = o.addComponent<engine::Camera>();
    cam.fieldOfView = 55.0f;
    cam.nearClip = 0.5f;
    cam.farClip = farClip;
    return cam;
}

}  // namespace

void buildMapTestbed(engine::Scene& scene) {
    maps::MapWorld world;
    // The result is not needed here: without a map the camera still circles an empty, lit scene.
    buildMap(scene, world);
    auto& orbit = addCamera(scene, 4000.0f).object().addComponent<OrbitCamera>();
    orbit.centre = {0.0f, 10.0f, 120.0f};
    orbit.radius = 620.0f;
    orbit.height = 420.0f;
    // One full circle takes 360 / 6 = 60 seconds.
    orbit.degreesPerSecond = 6.0f;
    // With radius 620 this puts the first view near x = -212, z = -463, at a height of 430.
    orbit.startAngle = 200.0f;  // from the south-west, the town in front of the mountain
}

void buildMapDriveTestbed(engine::Scene& scene) {
    maps::MapWorld world;
    // Driving needs both a loaded map and its start point, since the car takes its pose from
    // there.
    if (!buildMap(scene, world) || !world.startNormal) return;
    state::runFirstStart(engine::prefs());
    vehicle::CarCatalogue cars;
    // If the catalogue fails to load, the default-constructed cars stay in use.
    if (auto c = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath())) cars = *c;
    // The clamp keeps a bad stored number inside the array: -1 becomes 0, and one past the end
    // becomes the last car.
    const int index = std::clamp(engine::prefs().getInt(keys::Car), 0, vehicle::CarCatalogueSize - 1);
    vehicle::CarBuildOptions options;
    options.name = "Car";
    options.player = true;
    options.position = world.startNormal->transform().position();
    options.rotation = world.startNormal->transform().rotation();
    engine::Object& car = vehicle::buildCar(scene, cars.cars[size_t(index)], index, options);
    scenes::CarModelBuilder(cars.cars[size_t(index)], index).build(car);
    car.addComponent<vehicle::CarUserControl>();
    scenes::hud::buildControlsHud(scene);
    engine::prefs().setInt(keys::Fuel, 1);  // no dashboard here to report the tank
    addCamera(scene, 2500.0f).object().addComponent<FollowCamera>().target = car;
}

void registerMapTestbed() {
    engine::Testbed::add("map", buildMapTestbed);
    engine::Testbed::add("mapdrive", buildMapDriveTestbed);
}

}  // namespace testbeds
