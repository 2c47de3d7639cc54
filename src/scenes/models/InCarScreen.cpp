#include "scenes/models/InCarScreen.h"

#include <string>

#include "dashboard/InCarGPS.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "scenes/models/CarModelBuilder.h"

namespace scenes {

namespace {

using engine::Material;
using engine::Vec3;

constexpr float ScreenWidth = 0.19f, ScreenHeight = 0.11f;
// From the cluster's centre: straight up on the cluster's hood, in the driver's line of
// sight. The middle of the view is the one place the on-screen controls leave free in
// every layout (wheel, pedals and selector fill both bottom corners).
const Vec3 OffsetFromCluster{0.0f, 0.155f, 0.02f};
// Where the cluster sits relative to the wheel, for a car built without one.
const Vec3 ClusterFromWheel{0.0f, 0.115f, 0.085f};
constexpr float TiltDegrees = 14.0f;  // leans back like the cluster's faces
constexpr float TurnDegrees = 0.0f;  // straight ahead of the driver, facing the seat

// Image uvs, v = 0 along the top edge, so the map reads the right way up.
std::shared_ptr<engine::Mesh> displayMesh() {
    auto m = engine::shapes::quad(ScreenWidth, ScreenHeight);
    m->uvs = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    return m;
}

Material image(std::shared_ptr<engine::RenderTexture> source) {
    // Unlit: a backlit display reads the same by day and by night.
    Material m = Material::opaque(source ? engine::Vec4(1.0f) : engine::Vec4(0.02f, 0.02f, 0.03f, 1.0f));
    m.unlit = true;
    m.fog = false;
    m.renderTexture = std::move(source);
    return m;
}

}  // namespace

dashboard::InCarGPS* addInCarScreen(engine::Object& car, std::shared_ptr<engine::RenderTexture> map,
                                    std::shared_ptr<engine::RenderTexture> rearView) {
    engine::Object* model = car.findChild(carpart::Model);
    if (!model) {
        engine::log::warn("dashboard", "car '" + car.name + "' has no built model; no in-car screen");
        return nullptr;
    }
    Vec3 cluster{0.0f};
    if (engine::Object* c = model->findChild("Instrument Cluster")) cluster = c->transform().localPosition;
    else if (engine::Object* w = model->findChild(carpart::SteeringWheel)) cluster = w->transform().localPosition + ClusterFromWheel;

    engine::Object& screen = model->createChild("GPS Screen");
    screen.transform().localPosition = cluster + OffsetFromCluster;
    screen.transform().setLocalEulerAngles({TiltDegrees, TurnDegrees, 0.0f});
    engine::Object& bezel = screen.createChild("Bezel");
    bezel.transform().localPosition = {0.0f, 0.0f, 0.011f};
    bezel.addComponent<engine::MeshRenderer>(engine::shapes::box({ScreenWidth + 0.02f, ScreenHeight + 0.02f, 0.02f}),
                                             Material::opaque({0.05f, 0.05f, 0.055f, 1.0f}))
        .material()
        .castShadows = false;  // inside the car: the body casts its shadow

    engine::Object& display = screen.createChild("Display");
    auto& renderer = display.addComponent<engine::MeshRenderer>(displayMesh(), image(map));
    auto& gps = display.addComponent<dashboard::InCarGPS>();
    gps.gps = {image(std::move(map)), image(std::move(rearView))};
    gps.gpsImage = renderer;
    return &gps;
}

}  // namespace scenes
