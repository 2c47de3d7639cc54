/*
 * Lays out the car catalogue in rows of three on a large plane, lights it for day or night and
 * sets one fixed camera over it. Both testbeds share build; its night flag changes the light, the
 * surrounding colours and which lamps are on. Each car is built from its catalogue row and then
 * loses its garage colouring.
 */
#include "testbeds/CarGridTestbed.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSettings.h"
#include "menus/CarColor.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "vehicle/CarData.h"

namespace testbeds {

namespace {

using engine::Vec3;
using engine::Vec4;

void build(engine::Scene& scene, bool night) {
    engine::RenderSettings& env = engine::RenderSettings::of(scene);
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({night ? 35.0f : 50.0f, -30.0f, 0.0f});
    auto& light = sun.addComponent<engine::Light>(engine::Light::Type::Directional);
    light.intensity = night ? 0.12f : 1.05f;
    // By day the ambient, fog and sky keep the values the scene already has; only night overrides
    // them.
    if (night) {
        light.colour = {0.55f, 0.6f, 0.75f};  // the moon
        env.ambient = {0.05f, 0.06f, 0.09f};
        env.fogColour = {0.03f, 0.04f, 0.07f};
        env.sky.zenith = {0.01f, 0.02f, 0.05f};
        env.sky.horizon = {0.04f, 0.05f, 0.09f};
        env.sky.exposure = 0.4f;
    }
    scene.createObject("Ground").addComponent<engine::MeshRenderer>(engine::shapes::plane(200.0f, 200.0f),
                                                                    engine::Material::opaque(Vec4(0.3f, 0.31f, 0.32f, 1.0f)));

    auto cars = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath());
    // If loading fails, a default-made catalogue takes its place, so the loop below has an entry
    // to read for every index.
    if (!cars) {
        engine::log::warn("testbed", "no car catalogue; showing default cars");
        cars = vehicle::CarCatalogue{};
    }
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        const vehicle::CarSpec& data = cars->cars[size_t(i)];
        engine::Object& car = scene.createObject(data.name);
        // Rows 7 m apart, staggered so no car hides the one behind it.
        car.transform().localPosition = {float(i % 3 - 1) * 4.2f - float(i / 3) * 1.5f, 0.0f, -float(i / 3) * 7.5f};
        // The middle row turns its tails to the camera, so the rear lamps show too.
        car.transform().setLocalEulerAngles({0.0f, i / 3 == 1 ? 210.0f : 30.0f, 0.0f});
        scenes::CarModel& model = scenes::CarModelBuilder(data, i).build(car);
        // The catalogue's own paint, not the colours bought in the garage.
        if (auto* colours = model.getComponent<menus::CarColor>()) {
            // Disabled first, so the component stays idle even if its destruction is carried out
            // later.
            colours->setEnabled(false);
            model.object().destroyComponent(colours);
        }
        // Brake lights go on just for the middle column, cars 1, 4 and 7; the other cars name drl
        // a second time, which changes nothing. Of those three, car 4 stands in the row turned
        // tail first. A lamp group the model does not have is skipped.
        if (night)
            for (auto* g : {&model.drl, &model.lowBeam, i % 3 == 1 ? &model.brakeLights : &model.drl})
                if (engine::Object* o = g->get()) o->setActive(true);
    }
    engine::Object& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    // Stands in front of the first row, which is at z 0, and looks down and back along negative z,
    // where the other rows are.
    cam.transform().localPosition = {5.0f, 7.0f, 9.5f};
    cam.transform().setLocalEulerAngles({30.0f, 200.0f, 0.0f});
    auto& c = cam.addComponent<engine::Camera>();
    c.fieldOfView = 50.0f;
    c.nearClip = 0.2f;
    c.farClip = 400.0f;
}

}  // namespace

void registerCarGridTestbeds() {
    engine::Testbed::add("car-grid", [](engine::Scene& s) { build(s, false); });
    engine::Testbed::add("car-grid-night", [](engine::Scene& s) { build(s, true); });
}

}  // namespace testbeds
