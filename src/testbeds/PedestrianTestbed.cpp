/*
 * Drives a car at a fixed speed into three people standing on a paved square. The scene sets up
 * the pedestrian physics layers and a flat ground, then a navigation mesh with a visible slab over
 * the same area. Each person is paired with a node at their own feet, and the car starts well back
 * on the line through the square while a fixed camera watches from the side.
 */
#include "testbeds/PedestrianTestbed.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "scenes/CarTemplates.h"
#include "scenes/PedestrianTemplates.h"
#include "scenes/models/TestGround.h"
#include "traffic/ESHumanNode.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/TrafficTags.h"

namespace testbeds {

namespace {

using engine::Vec3;

// Holds the car at a steady speed straight ahead, as a driver on cruise would.
class Cruise : public engine::Component {
public:
    // 40 km/h in metres per second, about 11.1.
    float speed = 40.0f / 3.6f;
    void fixedUpdate() override {
        if (auto* body = getComponent<engine::RigidBody>()) {
            // Rewritten at each physics step, so speed lost in a collision is restored at the next
            // one. This replaces the vertical part as well.
            body->setVelocity(transform().forward() * speed);
            // Clearing the spin stops a hit from leaving the car turning off its line.
            body->setAngularVelocity(Vec3(0.0f));
        }
    }
};

// The square is 24 m by 24 m, with its middle at z = 22.
constexpr float SquareHalf = 12.0f, SquareZ0 = 10.0f, SquareZ1 = 34.0f;

void buildPedestrianRun(engine::Scene& scene) {
    traffic::setupPedestrianLayers(scene.system<engine::PhysicsWorld>());
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<engine::Light>(engine::Light::Type::Directional).intensity = 1.05f;
    scenes::TestGroundOptions ground;
    ground.scatteredCones = 0;
    ground.crateStacks = 0;
    scenes::buildTestGround(scene, ground);

    engine::NavGeometry walkable;
    walkable.addPolygon({{-SquareHalf, 0.0f, SquareZ0}, {SquareHalf, 0.0f, SquareZ0}, {SquareHalf, 0.0f, SquareZ1},
                         {-SquareHalf, 0.0f, SquareZ1}});
    // The mesh covers just the square, and is in place before anyone is spawned on it.
    scene.system<engine::NavWorld>().setMesh(engine::NavMesh::build(walkable, {}));
    engine::Object& slab = scene.createObject("Square");
    // Half the slab's thickness, so it rests on the ground with its top at 0.02.
    slab.transform().localPosition = {0.0f, 0.01f, 0.5f * (SquareZ0 + SquareZ1)};
    slab.addComponent<engine::MeshRenderer>(engine::shapes::box({2.0f * SquareHalf, 0.02f, SquareZ1 - SquareZ0}),
                                            engine::Material::opaque({0.62f, 0.61f, 0.58f, 1.0f}));

    // People standing about in the car's way, each at a node of its own.
    const traffic::HumanTemplate person = scenes::pedestrianTemplate();
    for (const Vec3& at : {Vec3(0.0f, 0.0f, 20.0f), Vec3(-1.2f, 0.0f, 24.0f), Vec3(1.0f, 0.0f, 27.0f)}) {
        engine::Object& node = scene.createObject("Node");
        node.transform().localPosition = at;
        node.addComponent<traffic::ESHumanNode>();
        // The quarter turn leaves them facing across the car's path rather than along it.
        engine::Object& p = person(scene, at, engine::math::fromEuler({0.0f, 90.0f, 0.0f}));
        auto* ctrl = p.getComponent<traffic::ESPedestrainCtrl>();
        // The target is the node at the person's own position, so there is no distance to walk.
        ctrl->target = node;
        ctrl->StopUpdateTarget = true;
    }
    // From z = -30 the car has 50 m to the first person at z = 20, about 4.5 s at cruising speed.
    scenes::carTemplate(0)(scene, {0.0f, 0.4f, -30.0f}, engine::Quat(1, 0, 0, 0)).addComponent<Cruise>();

    engine::Object& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<engine::Camera>().fieldOfView = 55.0f;
    cam.transform().localPosition = {11.0f, 4.5f, 6.0f};
    cam.transform().lookAt({0.0f, 0.8f, 22.0f});
}

}  // namespace

void registerPedestrianTestbed() { engine::Testbed::add("pedestrian-run", buildPedestrianRun); }

}  // namespace testbeds
