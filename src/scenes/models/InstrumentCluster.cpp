#include "scenes/models/InstrumentCluster.h"

#include <string>

#include "dashboard/DashboardCars.h"
#include "dashboard/SpeedometerInCar.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "scenes/models/CarModelBuilder.h"

namespace scenes {

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::Object;
using engine::Vec3;

// In the cluster's own space: x right, y up, the faces looking back at the driver (-z).
constexpr float DialRadius = 0.056f;
constexpr float DialSpacing = 0.078f;  // dial centre from the cluster centre
constexpr float NeedleLength = 0.048f;
constexpr float MinAngle = 125.0f;     // zero at the lower left, as the driver sees it
constexpr float MaxAngle = -125.0f;
constexpr float TiltDegrees = 14.0f;  // the faces lean back towards the driver's eyes
// Just ahead of the wheel and above its hub, so the dials show through the rim's top half.
const Vec3 OffsetFromWheel{0.0f, 0.115f, 0.085f};

Material lit(Vec3 c) { return Material::opaque({c, 1.0f}); }
Material glowing(Vec3 c) {
    Material m = Material::emissive(c);
    m.unlit = true;  // readable at night without a cabin light
    return m;
}

Object& part(Object& parent, std::string name, std::shared_ptr<engine::Mesh> mesh, Material m, Vec3 at) {
    Object& o = parent.createChild(std::move(name));
    o.transform().localPosition = at;
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(m));
    return o;
}

// A dial face with `intervals` + 1 ticks from MinAngle to MaxAngle.
void dialFace(Object& cluster, const char* name, float x, int intervals) {
    // A bright bezel behind a dark face, so the dial reads against the black binnacle.
    Object& bezel = part(cluster, std::string(name) + " Bezel", engine::shapes::cylinder(DialRadius + 0.006f, 0.004f, 28),
                         lit({0.55f, 0.56f, 0.6f}), {x, 0.0f, -0.016f});
    bezel.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});  // the cylinder's axis along z
    Object& face = part(cluster, name, engine::shapes::cylinder(DialRadius, 0.006f, 28), lit({0.1f, 0.1f, 0.11f}),
                        {x, 0.0f, -0.018f});
    face.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    const auto tick = engine::shapes::box({0.0035f, 0.011f, 0.002f});
    for (int i = 0; i <= intervals; ++i) {
        Object& t = cluster.createChild("Tick");
        const float a = MinAngle + (MaxAngle - MinAngle) * float(i) / float(intervals);
        t.transform().localPosition = {x, 0.0f, -0.022f};
        t.transform().setLocalEulerAngles({0.0f, 0.0f, a});
        part(t, "Mark", tick, glowing({0.9f, 0.9f, 0.9f}), {0.0f, DialRadius - 0.01f, 0.0f});
    }
}

// A needle turning about its own z at a dial centre; the red bar points along +y.
Object& needle(Object& model, const char* name, const engine::Transform& cluster, float x) {
    Object& n = model.createChild(name);
    n.transform().localPosition = cluster.localPosition + cluster.localRotation * Vec3(x, 0.0f, -0.025f);
    part(n, "Pointer", engine::shapes::box({0.0035f, NeedleLength, 0.002f}), glowing({1.0f, 0.25f, 0.1f}),
         {0.0f, NeedleLength * 0.5f - 0.006f, 0.0f});
    part(n, "Cap", engine::shapes::cylinder(0.007f, 0.004f, 12), lit({0.1f, 0.1f, 0.1f}), {0.0f, 0.0f, -0.003f})
        .transform()
        .setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    return n;
}

}  // namespace

dashboard::SpeedometerInCar* addInstrumentCluster(Object& car, int carIndex) {
    Object* model = car.findChild(carpart::Model);
    Object* wheel = model ? model->findChild(carpart::SteeringWheel) : nullptr;
    if (!wheel) {
        engine::log::warn("dashboard", "car '" + car.name + "' has no steering wheel; no instrument cluster");
        return nullptr;
    }
    const dashboard::CarDash* row = dashboard::carDash(carIndex);
    const float topKmh = row ? row->topKmh : 250.0f;

    Object& cluster = model->createChild("Instrument Cluster");
    cluster.transform().localPosition = wheel->transform().localPosition + OffsetFromWheel;
    cluster.transform().setLocalEulerAngles({TiltDegrees, 0.0f, 0.0f});
    part(cluster, "Binnacle", engine::shapes::box({0.33f, 0.13f, 0.03f}), lit({0.06f, 0.06f, 0.065f}), Vec3(0.0f));
    part(cluster, "Hood", engine::shapes::box({0.35f, 0.012f, 0.07f}), lit({0.05f, 0.05f, 0.055f}),
         {0.0f, 0.068f, -0.02f});

    auto& gauges = cluster.addComponent<dashboard::SpeedometerInCar>();
    gauges.RevOn = gauges.SpeedOn = true;
    gauges.MinAngle = gauges.MinAngleSpeed = MinAngle;
    gauges.MaxAngle = gauges.MaxAngleSpeed = MaxAngle;
    gauges.SpdMax = topKmh;
    dialFace(cluster, "Rev Face", -DialSpacing, int(gauges.RevMax));
    dialFace(cluster, "Speed Face", DialSpacing, int(topKmh / (topKmh > 300.0f ? 100.0f : 50.0f)));

    // The needles hang off the model, not the tilted cluster: the gauge driver gives them
    // the cluster's own tilt plus their turn, so they would lean twice under it.
    gauges.NeedleTransform = needle(*model, "Rev Needle", cluster.transform(), -DialSpacing);
    gauges.NeedleTransformSpeed = needle(*model, "Speed Needle", cluster.transform(), DialSpacing);
    gauges.UseRev();
    gauges.useSpeed();
    return &gauges;
}

}  // namespace scenes
