/*
 * Builds two rings of linked lane nodes running opposite ways, puts a car on every sixth node and
 * films the first car from behind. Positions come from loopPoints, buildLoop turns them into
 * nodes, and buildTrafficTestbed places the cars, points them at the node ahead and hands them to
 * one traffic job shared by both rings. A car gets its parent, its target and its entry in the job
 * before it is switched on.
 */
#include "testbeds/TrafficTestbed.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "scenes/TrafficCarTemplates.h"
#include "scenes/models/TestGround.h"
#include "testbeds/FollowCamera.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficTags.h"

namespace testbeds {

namespace {

using engine::Vec3;

// Half the size of the outer loop in metres, so it measures 180 by 320. Spacing is the node
// distance aimed at, not an exact one.
constexpr float HalfX = 90.0f, HalfZ = 160.0f, Spacing = 20.0f;
constexpr float Lane = 1.75f;

// The loop's corners, clockwise seen from above (cars keep to the right, so the outer
// lane runs clockwise and the inner one the other way).
std::vector<Vec3> loopPoints(float inset, bool clockwise) {
    // An inset of two Lane values, 3.5 m, brings the inner loop's corners to 86.5 and 156.5.
    const float x = HalfX - inset, z = HalfZ - inset;
    std::vector<Vec3> corners{{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
    if (!clockwise) corners = {corners[0], corners[3], corners[2], corners[1]};
    std::vector<Vec3> pts;
    for (size_t c = 0; c < corners.size(); ++c) {
        const Vec3 a = corners[c], b = corners[(c + 1) % corners.size()];
        // The division is cut to a whole number and the nodes then spread evenly over the side.
        // The outer loop gets 16 and 9 steps, 50 nodes in total; the inner one's 173 m side gets 8
        // steps of about 21.6 m. A side shorter than Spacing would give no points.
        const int steps = int(glm::length(b - a) / Spacing);
        // k stops short of the far corner, because the next side begins with it; including it
        // would put two nodes on one spot.
        for (int k = 0; k < steps; ++k) pts.push_back(a + (b - a) * (float(k) / float(steps)));
    }
    return pts;
}

std::vector<traffic::ESNodeManager*> buildLoop(engine::Scene& scene, const std::vector<Vec3>& pts) {
    engine::Object& route = scene.createObject("Route");
    std::vector<traffic::ESNodeManager*> nodes;
    for (size_t i = 0; i < pts.size(); ++i) {
        engine::Object& o = scene.createObject("Node " + std::to_string(i), &route);
        o.tag = traffic::NodesTag;
        o.layer = engine::layers::IgnoreRaycast;
        o.transform().localPosition = pts[i];
        nodes.push_back(&o.addComponent<traffic::ESNodeManager>());
    }
    // Linking needs its own pass, since a node's successor does not exist yet while the nodes are
    // being made. The modulo joins the last node to the first, so the route has no end.
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->NextNode = nodes[(i + 1) % nodes.size()];
    return nodes;
}

}  // namespace

void buildTrafficTestbed(engine::Scene& scene) {
    traffic::setupTrafficLayers(scene.system<engine::PhysicsWorld>());
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<engine::Light>(engine::Light::Type::Directional).intensity = 1.05f;
    scenes::buildTestGround(scene);

    // The range check wants a player; here it stands in the middle of the loop.
    engine::Object& watcher = scene.createObject("Watcher");
    // Stands there before any car is switched on, so a search for the player by tag finds it.
    watcher.tag = traffic::PlayerTag;

    // The name matters: DestroyAi and ESCheckFlip compare the root object's name with PoolName to
    // decide whether a car is switched off for reuse or destroyed.
    engine::Object& pool = scene.createObject(traffic::PoolName);
    auto& job = scene.createObject("Traffic Job").addComponent<traffic::ES_AI_Multi_thread>();
    engine::Object* followed = nullptr;
    int model = 0;
    for (bool clockwise : {true, false}) {
        const std::vector<Vec3> pts = loopPoints(clockwise ? 0.0f : 2.0f * Lane, clockwise);
        const std::vector<traffic::ESNodeManager*> nodes = buildLoop(scene, pts);
        // Nodes 0, 6, 12 and so on get a car: 9 on the outer loop's 50 nodes and 8 on the inner
        // loop's 46.
        for (size_t k = 0; k < nodes.size(); k += 6) {
            // The model counter runs on across both loops, so the outer loop uses templates 0 to 8
            // and the inner one starts again at 0.
            engine::Object& car = scenes::trafficCarTemplate(model++ % 9)(
                scene, nodes[k]->transform().position() + Vec3(0.0f, 0.3f, 0.0f),
                engine::math::lookRotation(nodes[(k + 1) % nodes.size()]->transform().position() -
                                           nodes[k]->transform().position()));
            car.setParent(&pool, true);
            auto* ai = car.getComponent<traffic::ESVehicleAI>();
            // The target is the node ahead, not the one under the car, and matches the heading
            // given above. The modulo covers a car standing on the last node.
            ai->TargetNode = nodes[(k + 1) % nodes.size()];
            job.vehicleslist.emplace_back(ai);
            car.setActive(true);
            if (!followed) followed = &car;
        }
    }

    engine::Object& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.addComponent<engine::Camera>();
    camera.fieldOfView = 55.0f;
    camera.nearClip = 0.3f;
    camera.farClip = 2000.0f;
    auto& follow = cam.addComponent<FollowCamera>();
    follow.target = followed;
    follow.distance = 9.0f;
    follow.height = 3.2f;
}

void registerTrafficTestbed() { engine::Testbed::add("traffic", buildTrafficTestbed); }

}  // namespace testbeds
