/*
 * Assembles a dark street from primitive shapes and sets the light low enough for the lamps to
 * stand out. The build first sets ambient, fog and sky, then adds a faint moon, the road with its
 * markings, the car, a street lamp and a sign, and last the camera. Car, lamp and sign are parent
 * objects with their parts as children, so moving a parent moves its lights along with its shapes.
 */
#include "testbeds/NightLightsTestbed.h"

#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh3D.h"

namespace testbeds {

namespace {

using namespace engine;

// The position is relative to the parent, not to the world.
MeshRenderer& addPart(Object& parent, const char* name, std::shared_ptr<Mesh> mesh, Vec3 pos, const Material& m) {
    Object& o = parent.createChild(name);
    o.transform().localPosition = pos;
    return o.addComponent<MeshRenderer>(std::move(mesh), m);
}

void buildCar(Scene& scene) {
    Object& car = scene.createObject("Car");
    // The road spans x from -4 to 4, so the 1.8 m wide body, from -2.7 to -0.9, lies wholly in one
    // half.
    car.transform().localPosition = Vec3(-1.8f, 0.0f, 0.0f);
    addPart(car, "Body", shapes::box(Vec3(1.8f, 0.7f, 4.2f)), Vec3(0, 0.65f, 0), Material::opaque(Vec4(0.75f, 0.1f, 0.1f, 1)));
    // The glass bottom is at 1.27 - 0.275 = 0.995, just inside the body's top at 1.0, so no gap
    // shows between them.
    addPart(car, "Glass", shapes::box(Vec3(1.6f, 0.55f, 2.0f)), Vec3(0, 1.27f, -0.3f),
            Material::glass(Vec4(0.5f, 0.7f, 0.9f, 0.35f)));
    for (float x : {-0.65f, 0.65f}) {
        addPart(car, "Headlamp", shapes::box(Vec3(0.35f, 0.18f, 0.05f)), Vec3(x, 0.75f, 2.1f),
                Material::emissive(Vec3(1.0f, 0.95f, 0.8f)));
        addPart(car, "TailLamp", shapes::box(Vec3(0.35f, 0.15f, 0.05f)), Vec3(x, 0.8f, -2.1f),
                Material::emissive(Vec3(0.9f, 0.05f, 0.02f)));
        // The lamp box only glows; this separate spot light does the lighting. It sits slightly
        // ahead of the box, clear of the lamp and the body.
        Object& beam = car.createChild("Headlight");
        beam.transform().localPosition = Vec3(x, 0.75f, 2.2f);
        // Tilted 8 degrees down from 0.75 m, the middle of the beam meets the road about 5.3 m
        // ahead.
        beam.transform().setLocalEulerAngles(Vec3(8.0f, 0.0f, 0.0f));
        Light& l = beam.addComponent<Light>(Light::Type::Spot);
        l.colour = Vec3(1.0f, 0.95f, 0.8f);
        l.intensity = 2.5f;
        l.range = 28.0f;
        l.spotAngle = 50.0f;
    }
    shapes::addBlobShadow(car, 2.2f, 4.8f, 0.7f);
    Object& exhaust = car.createChild("Exhaust");
    exhaust.transform().localPosition = Vec3(0.5f, 0.3f, -2.2f);
    // The half turn points the exhaust backwards and the negative pitch lifts it by 20 degrees.
    exhaust.transform().setLocalEulerAngles(Vec3(-20.0f, 180.0f, 0.0f));
    ParticleEmitter& smoke = exhaust.addComponent<ParticleEmitter>();
    // At 25 a second living 1.6 s each, about 40 puffs are in the air at once.
    smoke.rate = 25.0f;
    smoke.lifetime = 1.6f;
    smoke.speed = 1.2f;
    // The upward pull makes the smoke rise instead of fall.
    smoke.gravity = Vec3(0, 0.6f, 0);
    smoke.startColour = Vec4(0.6f, 0.6f, 0.65f, 0.5f);
    // Same colour as at the start with zero alpha, so puffs fade out without changing tint.
    smoke.endColour = Vec4(0.6f, 0.6f, 0.65f, 0.0f);
    smoke.playOnStart = true;
}

void build(Scene& scene) {
    RenderSettings& env = RenderSettings::of(scene);
    env.ambient = Vec3(0.06f, 0.07f, 0.1f);
    env.fogColour = Vec3(0.03f, 0.04f, 0.07f);
    env.fogStart = 20.0f;
    env.fogEnd = 140.0f;
    env.sky.zenith = Vec3(0.01f, 0.02f, 0.06f);
    env.sky.horizon = Vec3(0.05f, 0.06f, 0.1f);
    env.sky.ground = Vec3(0.02f, 0.02f, 0.03f);
    env.sky.sunColour = Vec3(0.7f, 0.75f, 0.8f);  // the moon
    env.sky.sunSize = 1.5f;

    Object& moon = scene.createObject("Moon");
    moon.transform().setEulerAngles(Vec3(35.0f, -40.0f, 0.0f));
    Light& ml = moon.addComponent<Light>(Light::Type::Directional);
    ml.colour = Vec3(0.5f, 0.55f, 0.7f);
    ml.intensity = 0.15f;

    Object& ground = scene.createObject("Ground");
    ground.addComponent<MeshRenderer>(shapes::plane(400.0f, 400.0f), Material::opaque(Vec4(0.2f, 0.28f, 0.18f, 1)));
    Object& road = scene.createObject("Road");
    // One centimetre above the ground plane, so the two surfaces do not fight over the same depth.
    road.transform().localPosition = Vec3(0, 0.01f, 0);
    road.addComponent<MeshRenderer>(shapes::plane(8.0f, 400.0f), Material::opaque(Vec4(0.22f, 0.22f, 0.24f, 1)));
    // Centre-line dashes lie on the asphalt itself; the depth offset keeps them from z-fighting.
    Material paint = Material::opaque(Vec4(0.95f, 0.95f, 0.9f, 1));
    paint.depthOffset = 1.0f;
    // Dashes 2 m long start every 4 m, leaving 2 m gaps, with centres from z = -40 to z = 156.
    for (int i = -10; i < 40; ++i) {
        Object& dash = road.createChild("Dash");
        dash.transform().localPosition = Vec3(0, 0, float(i) * 4.0f);
        dash.addComponent<MeshRenderer>(shapes::plane(0.15f, 2.0f), paint);
    }

    buildCar(scene);

    Object& lamp = scene.createObject("StreetLamp");
    lamp.transform().localPosition = Vec3(5.0f, 0.0f, 14.0f);
    addPart(lamp, "Pole", shapes::cylinder(0.08f, 5.0f), Vec3(0, 2.5f, 0), Material::opaque(Vec4(0.3f, 0.3f, 0.32f, 1)));
    addPart(lamp, "Bulb", shapes::sphere(0.25f), Vec3(0, 5.0f, 0), Material::emissive(Vec3(1.0f, 0.8f, 0.45f)));
    Object& glow = lamp.createChild("Light");
    glow.transform().localPosition = Vec3(0, 4.8f, 0);
    Light& pl = glow.addComponent<Light>(Light::Type::Point);
    pl.colour = Vec3(1.0f, 0.75f, 0.4f);
    pl.intensity = 1.6f;
    // From 4.8 m up, a range of 12 reaches about 11 m across the ground, enough to cover the 8 m
    // road from a pole 1 m beyond its edge.
    pl.range = 12.0f;

    Object& sign = scene.createObject("Sign");
    sign.transform().localPosition = Vec3(-6.0f, 3.2f, 18.0f);
    // The board is 0.1 thick and set back 0.08, so its near face is 0.03 behind the lettering and
    // does not hide it.
    addPart(sign, "Board", shapes::box(Vec3(5.0f, 1.4f, 0.1f)), Vec3(0, 0, 0.08f), Material::opaque(Vec4(0.1f, 0.2f, 0.45f, 1)));
    TextMesh3D& text = sign.addComponent<TextMesh3D>("TARMAC");
    text.characterSize = 1.1f;
    text.colour = Vec4(1.0f, 0.85f, 0.2f, 1.0f);

    Object& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().localPosition = Vec3(3.5f, 2.6f, -8.0f);
    cam.transform().lookAt(Vec3(-1.0f, 0.8f, 8.0f));
    cam.addComponent<Camera>().fieldOfView = 55.0f;
}

}  // namespace

void registerNightLightsTestbed() { Testbed::add("lights", build); }

}  // namespace testbeds
