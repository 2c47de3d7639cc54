#include "testbeds/TownTrafficTestbeds.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "scenes/MapScene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "testbeds/OrbitCamera.h"
#include "traffic/ESSpawnHuman.h"
#include "traffic/ESSpawnManager.h"

namespace testbeds {

namespace {

struct Spot {
    engine::Vec3 position;
    float heading;
    float density;  // factor on the map's pool and spawn rate
    // A watching camera circling this point over everything (radius 0: the game's own view).
    engine::Vec3 watch{0.0f};
    float radius = 0.0f, height = 0.0f;
    // Pedestrians all out walking at once (0: the map's own pool as the game fills it).
    int pedestrians = 0;
    float orbitSpeed = 4.0f;  // degrees per second
};

// Hides the driving interface once the scene runs, so the watching camera sees the street.
class HideInterface : public engine::Component {
public:
    void start() override {
        for (engine::ui::Canvas* c : scene().findComponents<engine::ui::Canvas>()) c->object().setActive(false);
    }
};

engine::Testbed::Builder parkedAt(Spot spot) {
    return [spot](engine::Scene& scene) {
        if (!scenes::buildMapScene(scene, 2, scenes::mountainCityPath())) return;
        engine::Object* start = scene.find("StartNormal");
        if (!start) {
            engine::log::warn("testbed", "the map has no normal start point");
            return;
        }
        start->transform().setPosition(spot.position);
        start->transform().setRotation(engine::math::fromEuler({0.0f, spot.heading, 0.0f}));
        if (auto* spawner = scene.findComponent<traffic::ESSpawnManager>(true)) {
            spawner->useStoredDensity = false;
            spawner->densityScale = spot.density;
        }
        if (auto* people = scene.findComponent<traffic::ESSpawnHuman>(true); people && spot.pedestrians > 0) {
            people->useStoredDensity = false;
            people->spawncount = spot.pedestrians;
            people->StartFill = 1.0f;
        }
        if (spot.radius <= 0.0f) return;
        engine::Object& o = scene.createObject("Watching Camera");
        auto& cam = o.addComponent<engine::Camera>();
        cam.depth = 50.0f;  // over the game's own views
        cam.fieldOfView = 50.0f;
        cam.nearClip = 0.5f;
        cam.farClip = 3000.0f;
        auto& orbit = o.addComponent<OrbitCamera>();
        orbit.centre = spot.watch;
        orbit.radius = spot.radius;
        orbit.height = spot.height;
        orbit.degreesPerSecond = spot.orbitSpeed;
        orbit.startAngle = 200.0f;
        scene.createObject("Hide Interface").addComponent<HideInterface>();
    };
}

}  // namespace

void registerTownTrafficTestbeds() {
    // On the pavement of Street 40, looking south at its lit crossing with the avenue.
    engine::Testbed::add("traffic-junction", parkedAt({{45.3f, 10.5f, 34.0f}, 180.0f, 2.5f, {40.0f, 10.0f, 0.0f}, 50.0f, 62.0f}));
    // On the verge of the first straight of the mountain road, looking west along it.
    engine::Testbed::add("traffic-mountain", parkedAt({{100.0f, 19.9f, 267.5f}, 270.0f, 1.5f, {100.0f, 20.0f, 300.0f}, 160.0f, 90.0f}));
    // Your car parked on the steepest stretch of the mountain road, facing uphill, no traffic:
    // its shadow lies along the slope.
    engine::Testbed::add(
        "mountain-slope", parkedAt({{-128.0f, 26.9f, 306.0f}, 90.0f, 0.0f, {-128.0f, 26.7f, 306.0f}, 9.0f, 3.5f}));
    // In the eastbound lane of the south loop's long straight.
    engine::Testbed::add("traffic-overtake", parkedAt({{-85.0f, 10.5f, -321.875f}, 90.0f, 1.5f, {-80.0f, 10.0f, -321.0f}, 32.0f, 14.0f}));
    // Pedestrians: along the avenue's north pavement, at the chatting group on Road 80's
    // pavement, and at the lit junction of Street -40 and Road 80 with its four crossings.
    engine::Testbed::add("pedestrians-pavement",
                         parkedAt({{-60.0f, 10.3f, 1.75f}, 270.0f, 1.0f, {-100.0f, 10.0f, 10.5f}, 14.0f, 3.5f, 300, 3.0f}));
    engine::Testbed::add("pedestrians-chat",
                         parkedAt({{-60.0f, 10.3f, 78.1f}, 270.0f, 1.0f, {-80.0f, 10.6f, 85.3f}, 5.5f, 2.2f, 0, 8.0f}));
    engine::Testbed::add("pedestrians-crossing",
                         parkedAt({{-20.0f, 10.3f, 78.1f}, 270.0f, 1.0f, {-40.0f, 10.0f, 80.0f}, 17.0f, 9.0f, 400, 3.0f}));
}

}  // namespace testbeds
