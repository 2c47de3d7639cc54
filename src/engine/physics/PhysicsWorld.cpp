/*
 * Steps a Bullet world and answers ray, sphere sweep and overlap queries against it. A step joins
 * waiting bodies, runs the wheels, advances Bullet once and then hands out contacts; that order
 * matters. Each query checks its input, flushes waiting changes and passes a callback object to
 * Bullet. The callbacks filter twice: by whole object in needsCollision, then by child shape in
 * addSingleResult, because one compound body can hold colliders with different layers.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/ExactRay.h"
#include "engine/physics/detail/WheelSolver.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

using detail::Proxy;
using detail::toBt;
using detail::toGlm;
using detail::WorldImpl;
using detail::ExactRayHit;
using detail::exactRayTest;

Object* Collision::object() const { return collider ? &collider->object() : nullptr; }

namespace {

// Direction must be longer than 1e-6 because the callers normalise it. The distance test rejects
// NaN and negatives but lets infinity through, which clampDistance then cuts to a finite length.
bool validCast(const Vec3& origin, const Vec3& dir, float maxDistance, float radius) {
    bool ok = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
              std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z) && glm::length(dir) > 1e-6f &&
              maxDistance >= 0.0f && std::isfinite(radius) && radius >= 0.0f;
    if (!ok) log::warn("physics", "cast ignored: bad origin, direction, distance or radius");
    return ok;
}

// The ray's end point has to be finite, so infinity becomes 1e6; 50 stays 50 and 5e6 also becomes
// 1e6.
float clampDistance(float d) { return std::isfinite(d) ? std::min(d, 1e6f) : 1e6f; }

// Nearest-hit ray callback with two sources of hits. Shapes that exactRayTest handles are settled
// inside needsCollision, and the rest go through Bullet to addSingleResult. Both lower the same
// m_closestHitFraction, so they compete for one nearest hit.
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& a, const btVector3& b, const WorldImpl& w, uint32_t m, bool t)
        : ClosestRayResultCallback(a, b), world(w), mask(m), triggers(t) {
        // GJK casts stay exact against large boxes, where the default drifts by centimetres.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    const WorldImpl& world;
    uint32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const Proxy* px = WorldImpl::proxyOf(o);
        if (!px) return false;
        // Child -1 asks about the object as a whole. Without a single collider in the proxy the
        // answer depends on the child, so filtering waits until the child is known.
        if (px->collider && !world.passesFilter(o, -1, mask, triggers, nullptr)) return false;
        ExactRayHit exact;
        // The hit below is stored without comparing fractions, so exactRayTest must report only
        // hits nearer than the fraction passed in here.
        exact.fraction = m_closestHitFraction;
        if (!exactRayTest(*o, m_rayFromWorld, m_rayToWorld, exact)) return true;  // Bullet casts it (per child below)
        if (exact.hit && world.passesFilter(o, exact.child, mask, triggers, nullptr)) {
            // needsCollision is const in Bullet's interface, yet this path has to record its
            // result here. Setting m_collisionObject is what makes hasHit() true afterwards.
            auto* self = const_cast<RayQuery*>(this);
            self->m_closestHitFraction = exact.fraction;
            self->m_collisionObject = o;
            self->m_hitNormalWorld = exact.normal;
            self->m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, exact.fraction);
            self->collider = world.colliderOf(o, exact.child);
        }
        // Already settled, hit or miss; returning true would make Bullet cast the same object
        // again.
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet puts a compound's child index in m_triangleIndex. For a plain triangle mesh the
        // same field is the triangle number, and without shape info -1 stands for the whole
        // object.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Returning the fraction unchanged drops this hit and lets the ray carry on to whatever
        // lies behind it.
        if (!world.passesFilter(r.m_collisionObject, child, mask, triggers, nullptr)) return m_closestHitFraction;
        collider = world.colliderOf(r.m_collisionObject, child);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Collects the nearest hit per collider of a sphere sweep (or only the nearest overall).
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    SweepQuery(const WorldImpl& w, uint32_t m, bool t, bool a, const detail::BodyImpl* i)
        : world(w), mask(m), triggers(t), all(a), ignore(i) {}
    const WorldImpl& world;
    uint32_t mask;
    bool triggers;
    bool all;
    const detail::BodyImpl* ignore;
    struct Hit {
        float fraction;
        btVector3 point, normal;
    };
    // Keyed by collider because a sweep can report the same one several times, for example once
    // per mesh triangle.
    std::unordered_map<Collider*, Hit> hits;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const Proxy* px = WorldImpl::proxyOf(o);
        if (!px) return false;
        if (px->collider) return world.passesFilter(o, -1, mask, triggers, ignore);
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (!world.passesFilter(r.m_hitCollisionObject, child, mask, triggers, ignore)) return m_closestHitFraction;
        Collider* c = world.colliderOf(r.m_hitCollisionObject, child);
        // Bullet may give the normal in the hit object's frame; only the rotation is applied, as a
        // normal has no position.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        auto it = hits.find(c);
        // Fractions 0.6 and then 0.4 on one collider leave 0.4, whichever order they arrive in.
        if (it == hits.end() || r.m_hitFraction < it->second.fraction) hits[c] = {r.m_hitFraction, r.m_hitPointLocal, n};
        // Lowering the limit lets Bullet skip anything farther. Earlier, farther hits can still be
        // in the map, so the result must be sorted before the first is taken.
        if (!all) {
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
        // In the collect-all case the limit stays at its starting value, so a near collider
        // doesn't hide those behind it.
        return m_closestHitFraction;
    }
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    OverlapQuery(const WorldImpl& w, const btCollisionObject* s, uint32_t m, bool t, const detail::BodyImpl* i)
        : world(w), self(s), mask(m), triggers(t), ignore(i) {}
    const WorldImpl& world;
    const btCollisionObject* self;
    uint32_t mask;
    bool triggers;
    const detail::BodyImpl* ignore;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o == self) return false;
        const Proxy* px = WorldImpl::proxyOf(o);
        if (!px) return false;
        if (px->collider) return world.passesFilter(o, -1, mask, triggers, ignore);
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports pairs that are close but apart. A distance of exactly 0 counts as
        // touching.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe as either object, and the child index must come from the side
        // that is not the probe.
        bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* o = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        int child = selfFirst ? index1 : index0;
        if (!world.passesFilter(o, child, mask, triggers, ignore)) return 0;
        Collider* c = world.colliderOf(o, child);
        // One pair can yield several contact points, but the collider is listed once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

RaycastHit makeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = toGlm(point);
    // A zero normal is passed on as it is, since normalising it would divide by zero.
    h.normal = toGlm(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c ? c->attachedRigidbody() : nullptr;
    return h;
}

}  // namespace

// scene_ is declared before impl_, so it is already set when WorldImpl receives this half-built
// world.
PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<WorldImpl>(*this)) {}

// Defined here because unique_ptr needs the complete WorldImpl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    WorldImpl& w = *impl_;
    w.flush();
    w.syncBeforeStep();
    // Wheels run after the sync and before Bullet, so the forces they apply count in this same
    // step.
    for (detail::BodyImpl* b : w.bodies) detail::WheelSolver::stepBody(w, *b, dt);
    // Exactly one Bullet substep of dt (a zero substep count means "step by dt once").
    w.world->stepSimulation(dt, 0);
    // Raised before contacts are gathered, so collect and dispatch work with the same step number.
    ++w.steps;
    w.syncAfterStep();
    w.contacts.collect(*w.dispatcher, w, w.steps);
    w.contacts.dispatch(w.steps);
}

Vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world->setGravity(toBt(g));
    // Bullet keeps gravity per body, and its world setter skips sleeping ones and knows nothing of
    // useGravity, so the per-body flags are applied again.
    for (detail::BodyImpl* b : impl_->bodies) b->applyFlags();
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= layers::Count || b < 0 || b >= layers::Count) {
        log::warn("physics", "setLayerCollision: layer out of range 0..31");
        return;
    }
    // The matrix is kept symmetric by writing both directions: turning off 3 and 5 clears bit 5 in
    // mask 3 and bit 3 in mask 5.
    auto set = [&](int x, int y) {
        if (collide) impl_->layerMasks[x] |= layers::bit(y);
        else impl_->layerMasks[x] &= ~layers::bit(y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // An unknown layer collides with everything, in line with the default matrix, and the early
    // return keeps the array index in range.
    if (a < 0 || a >= layers::Count || b < 0 || b >= layers::Count) return true;
    return (impl_->layerMasks[a] & layers::bit(b)) != 0;
}

uint32_t PhysicsWorld::collisionMask(int layer) const {
    return layer >= 0 && layer < layers::Count ? impl_->layerMasks[layer] : layers::All;
}

void PhysicsWorld::setMovingOnly(int layer, bool on) {
    if (layer < 0 || layer >= layers::Count) {
        log::warn("physics", "setMovingOnly: layer out of range 0..31");
        return;
    }
    if (on) impl_->movingOnlyLayers |= layers::bit(layer);
    else impl_->movingOnlyLayers &= ~layers::bit(layer);
}

// No range check is needed: layers::bit gives 0 outside 0..31, so such a layer reads as false.
bool PhysicsWorld::movingOnly(int layer) const { return (impl_->movingOnlyLayers & layers::bit(layer)) != 0; }

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool hitTriggers) const {
    // Cleared before validation, so a refused cast or a miss never leaves an old hit in the
    // caller's variable.
    hit = RaycastHit{};
    if (!validCast(origin, direction, maxDistance, 0.0f)) return false;
    // Bodies enabled since the last step are still waiting to join; without this the ray would
    // pass through them.
    impl_->flush();
    float dist = clampDistance(maxDistance);
    btVector3 from = toBt(origin), to = toBt(origin + glm::normalize(direction) * dist);
    RayQuery q(from, to, *impl_, layerMask, hitTriggers);
    impl_->world->rayTest(from, to, q);
    if (!q.hasHit()) return false;
    // Bullet measures along the ray from 0 to 1, so fraction 0.25 of a 200 unit cast is a distance
    // of 50.
    hit = makeHit(q.collider, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * dist);
    return true;
}

// Shared by both sphere casts. It neither validates nor flushes, so callers must do both first or
// normalise could get a zero direction.
static std::vector<RaycastHit> sweep(const WorldImpl& w, const Vec3& origin, float radius, const Vec3& direction,
                                     float maxDistance, uint32_t mask, bool triggers, bool all,
                                     const RigidBody* ignoreBody) {
    std::vector<RaycastHit> out;
    float dist = clampDistance(maxDistance);
    // Radius 0 is accepted by validCast and becomes a tiny sphere here, so the shape always has
    // some size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + glm::normalize(direction) * dist));
    SweepQuery q(w, mask, triggers, all, ignoreBody ? ignoreBody->impl() : nullptr);
    w.world->convexSweepTest(&sphere, from, to, q);
    for (auto& [c, h] : q.hits) out.push_back(makeHit(c, h.point, h.normal, h.fraction * dist));
    // The map has no order of its own; sphereCast relies on the nearest hit being first.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RaycastHit& hit, uint32_t layerMask, bool hitTriggers,
                              const RigidBody* ignoreBody) const {
    hit = RaycastHit{};
    if (!validCast(origin, direction, maxDistance, radius)) return false;
    impl_->flush();
    auto hits = sweep(*impl_, origin, radius, direction, maxDistance, layerMask, hitTriggers, false, ignoreBody);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, uint32_t layerMask, bool hitTriggers,
                                                    const RigidBody* ignoreBody) const {
    if (!validCast(origin, direction, maxDistance, radius)) return {};
    impl_->flush();
    return sweep(*impl_, origin, radius, direction, maxDistance, layerMask, hitTriggers, true, ignoreBody);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                                   bool hitTriggers, const RigidBody* ignoreBody) const {
    // Reuses the cast check with a dummy up direction and zero distance, so only the centre and
    // radius can fail.
    if (!validCast(centre, Vec3(0, 1, 0), 0.0f, radius)) return {};
    impl_->flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe stays on the stack and is never added to the world; contactTest takes it directly.
    // Results come in the order Bullet finds them, not by distance.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapQuery q(*impl_, &probe, layerMask, hitTriggers, ignoreBody ? ignoreBody->impl() : nullptr);
    impl_->world->contactTest(&probe, q);
    return q.found;
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
