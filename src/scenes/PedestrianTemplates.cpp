/*
 * Assembles a pedestrian from physics volumes up to behaviour and hands the recipe out as a
 * callable that can be run again and again. A call draws the look, builds the object, then draws
 * the walking pace from the same random source. The controller is added before the car watch,
 * because the watch is given a reference to it.
 */
#include "scenes/PedestrianTemplates.h"

#include "engine/core/Object.h"
#include "traffic/PedestrianRandom.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "scenes/models/PersonModel.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/ESPedestrianWatch.h"
#include "traffic/TrafficTags.h"

namespace scenes {

namespace {

constexpr float BodyRadius = 0.4f;

engine::Object& buildPedestrian(engine::Scene& scene, const engine::Vec3& position, const engine::Quat& rotation,
                                int look) {
    engine::Object& o = scene.createObject("Pedestrian");
    o.tag = traffic::HumansTag;
    o.layer = traffic::layers::PedestrianBody;
    o.transform().localPosition = position;
    o.transform().localRotation = rotation;
    // Kinematic and without gravity, so physics neither drops nor pushes the body while the agent
    // walks it about.
    auto& body = o.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    auto& feel = o.addComponent<engine::SphereCollider>();
    feel.isTrigger = true;
    feel.radius = BodyRadius;
    // Raised by its own radius, the sphere stands on the ground and spans 0 to 0.8 m.
    feel.centre = {0.0f, BodyRadius, 0.0f};

    auto& agent = o.addComponent<engine::NavAgent>();
    agent.radius = 0.3f;
    agent.height = 1.8f;
    // Quick off the mark: a pedestrian jumping out of a car's way is at a run at once.
    agent.acceleration = 25.0f;
    agent.stoppingDistance = 0.1f;

    const PersonModel person = buildPersonModel(o, look);
    auto& anim = o.addComponent<engine::Animator>();
    anim.body = person.body;
    using Limb = engine::Animator::Limb;
    constexpr float Pi = 3.1415927f;
    // The last value is the phase: the legs are half a turn apart, and each arm swings with the
    // opposite leg.
    anim.limbs = {Limb{person.legLeft, {1, 0, 0}, 24.0f, 50.0f, 0.0f}, Limb{person.legRight, {1, 0, 0}, 24.0f, 50.0f, Pi},
                  Limb{person.armLeft, {1, 0, 0}, 20.0f, 55.0f, Pi}, Limb{person.armRight, {1, 0, 0}, 20.0f, 55.0f, 0.0f}};

    auto& ctrl = o.addComponent<traffic::ESPedestrainCtrl>();
    ctrl.speed = traffic::pedestrianRandom().range(1.1f, 1.6f);
    ctrl.model = person.model;

    // A child of its own, since an object has one layer and the two volumes need different ones.
    engine::Object& watch = o.createChild("Car Watch");
    watch.layer = traffic::layers::PedestrianWatch;
    auto& watchBody = watch.addComponent<engine::RigidBody>();
    watchBody.setKinematic(true);
    watchBody.setUseGravity(false);
    auto& zone = watch.addComponent<engine::SphereCollider>();
    zone.isTrigger = true;
    zone.radius = PedestrianWatchRadius;
    // Centred 1 m up, the 7 m sphere still reaches about 6.9 m out at ground level.
    zone.centre = {0.0f, 1.0f, 0.0f};
    watch.addComponent<traffic::ESPedestrianWatch>().pedestrian = ctrl;
    return o;
}

}  // namespace

traffic::HumanTemplate pedestrianTemplate() {
    return [](engine::Scene& scene, const engine::Vec3& p, const engine::Quat& q) -> engine::Object& {
        return buildPedestrian(scene, p, q, traffic::pedestrianRandom().range(0, PersonLooks));
    };
}

// Both entries are the same recipe; variety comes from the draws made at each call.
std::vector<traffic::HumanTemplate> pedestrianTemplates() { return {pedestrianTemplate(), pedestrianTemplate()}; }

}  // namespace scenes
