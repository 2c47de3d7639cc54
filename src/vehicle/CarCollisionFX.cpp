/*
 * When a collision begins, the contact effect is built at its contact points, and a touch with a
 * traffic car is noted in the prefs store if the no-hit challenge is the chosen one.
 */
#include "vehicle/CarCollisionFX.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleEmitter.h"
#include "state/Keys.h"
#include "traffic/TrafficTags.h"

namespace vehicle {

namespace {

constexpr int NoHitDistanceChallenge = 6;
constexpr float SparksLife = 0.6f;

// A traffic car's tag sits on its root, which carries the body; a collider on one of its
// children counts as the car too.
bool isTrafficCar(const engine::Collision& c) {
    const engine::Object* other = c.object();
    if (other && other->tag == traffic::TrafficCarTag) return true;
    return c.rigidbody && c.rigidbody->object().tag == traffic::TrafficCarTag;
}

}  // namespace

// A collision with three contacts calls partSys three times. The two jobs are independent, so a
// hit is recorded even when no effect is set. HitOnce is only ever raised here, so further hits
// change nothing.
void CarCollisionFX::onCollisionEnter(const engine::Collision& c) {
    if (partSys)
        for (const engine::ContactPoint& p : c.contacts) partSys(scene(), p.point);
    if (engine::prefs().getInt(keys::ChallengeType) == NoHitDistanceChallenge && isTrafficCar(c))
        engine::prefs().setInt(keys::HitOnce, 1);
}

engine::Object& CarCollisionFX::sparks(engine::Scene& scene, const engine::Vec3& at) {
    engine::Object& o = scene.createObject("Collision Sparks");
    o.transform().localPosition = at;
    o.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone points up
    auto& e = o.addComponent<engine::ParticleEmitter>();
    e.lifetime = SparksLife;
    e.speed = 3.5f;
    e.spread = 70.0f;
    e.startSize = 0.12f;
    e.endSize = 0.02f;
    e.startColour = {1.0f, 0.78f, 0.35f, 1.0f};
    e.endColour = {1.0f, 0.4f, 0.1f, 0.0f};
    e.gravity = {0.0f, -9.8f, 0.0f};
    e.additive = true;
    e.emit(14);
    // The object outlasts its 0.6 s particles by 0.1 s, so the burst can fade out before it goes.
    // The returned reference must not be kept beyond that time.
    o.destroy(SparksLife + 0.1f);
    return o;
}

}  // namespace vehicle
