/*
 * Builds a road scene in code and steps an engine through it for the traffic tests. The builder
 * methods add objects to one scene, which stays pending until frames() or run() calls activate()
 * and hands it to the engine. The nodes returned by lane() are linked in order; they then position
 * lights and serve as targets for traffic cars. The audio mixer is reset at construction and
 * destruction so its state does not pass between tests.
 */
#include "traffic/TrafficScene.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "scenes/CarTemplates.h"
#include "scenes/TrafficCarTemplates.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace traffictest {

TrafficScene::TrafficScene() {
    engine::AudioMixer::reset();
    engine_.addModule(&audio_);
    pending_ = std::make_unique<engine::Scene>("traffic test");
    // scene_ stays valid after activate() moves pending_ away, because moving a unique_ptr
    // transfers ownership without relocating the scene.
    scene_ = pending_.get();
    traffic::setupTrafficLayers(scene_->system<engine::PhysicsWorld>());
}

TrafficScene::~TrafficScene() {
    engine_.shutdown();
    // audio_ is declared after engine_ and so is destroyed first; removing it here keeps the
    // engine from holding a pointer to a dead module.
    engine_.removeModule(&audio_);
    engine::AudioMixer::reset();
}

void TrafficScene::ground(float size) {
    engine::Object& o = scene_->createObject("Ground");
    o.transform().localPosition = {0.0f, -0.5f, 0.0f};
    o.addComponent<engine::BoxCollider>().size = {size, 1.0f, size};
}

std::vector<traffic::ESNodeManager*> TrafficScene::lane(float x, float z0, int count, float spacing) {
    engine::Object& route = scene_->createObject("Route");
    std::vector<traffic::ESNodeManager*> nodes;
    for (int i = 0; i < count; ++i) {
        engine::Object& o = scene_->createObject("Node " + std::to_string(i), &route);
        o.tag = traffic::NodesTag;
        o.layer = engine::layers::IgnoreRaycast;
        o.transform().localPosition = {x, 0.0f, z0 + spacing * float(i)};
        nodes.push_back(&o.addComponent<traffic::ESNodeManager>());
        auto& zone = o.addComponent<engine::SphereCollider>();
        zone.isTrigger = true;
        zone.radius = 2.5f;
    }
    // The bound leaves the last node's NextNode untouched, and a count of 0 or 1 links nothing.
    for (int i = 0; i + 1 < count; ++i) nodes[size_t(i)]->NextNode = nodes[size_t(i + 1)];
    return nodes;
}

traffic::ESTrafficLghtCtrl& TrafficScene::light(const traffic::ESNodeManager& at, float depth) {
    const engine::Vec3 p = at.transform().position();
    engine::Object& head = scene_->createObject("TrafficLight");
    head.tag = traffic::LightTag;
    head.transform().localPosition = p + engine::Vec3(3.0f, 0.0f, 0.0f);
    auto& light = head.addComponent<traffic::ESTrafficLghtCtrl>();
    engine::Object& zone = scene_->createObject("LightZone", &head);
    zone.tag = traffic::LightTag;
    zone.layer = engine::layers::IgnoreRaycast;
    // Placed in world space because the parent head stands 3 units to the side of the lane. With
    // depth 2 the centre is 1 before the node, so the box spans z - 2 to z.
    zone.transform().setPosition(p + engine::Vec3(0.0f, 1.5f, -depth * 0.5f));
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {3.2f, 3.0f, depth};
    return light;
}

engine::Object& TrafficScene::playerCar(const engine::Vec3& position, float headingDeg) {
    return scenes::carTemplate(0)(*scene_, position, engine::math::fromEuler({0.0f, headingDeg, 0.0f}));
}

engine::Object& TrafficScene::playerMarker(const engine::Vec3& position) {
    engine::Object& o = scene_->createObject("Player Marker");
    o.tag = traffic::PlayerTag;
    o.transform().localPosition = position;
    return o;
}

traffic::ESVehicleAI& TrafficScene::trafficCar(int carIndex, const engine::Vec3& position, traffic::ESNodeManager* target) {
    if (!pool_) pool_ = &scene_->createObject(traffic::PoolName);
    engine::Object& car = scenes::trafficCarTemplate(carIndex)(*scene_, position, engine::Quat(1, 0, 0, 0));
    car.setParent(pool_, true);
    auto* ai = car.getComponent<traffic::ESVehicleAI>();
    // Assigned before setActive, so whatever activation triggers already sees the target. The
    // template has to supply an ESVehicleAI, as ai is dereferenced here.
    ai->TargetNode = target;
    car.setActive(true);
    return *ai;
}

void TrafficScene::activate() {
    // A second call would hand over an empty pending_, so only the first one acts.
    if (active_) return;
    active_ = true;
    engine_.scenes().setActive(std::move(pending_));
}

void TrafficScene::frames(int n) {
    activate();
    for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
}

void TrafficScene::run(double seconds) {
    activate();
    engine_.runFor(seconds);
}

float speedOf(const traffic::ESVehicleAI& car) {
    const auto* body = car.getComponent<engine::RigidBody>();
    return body ? glm::length(body->velocity()) * traffic::SpeedFactor : 0.0f;
}

}  // namespace traffictest
