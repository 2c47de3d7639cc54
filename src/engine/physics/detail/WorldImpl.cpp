/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and wheels. Requests are queued
 * and flush() turns them into Bullet objects: bodies first, then colliders, then wheels. A solid
 * collider under a live body becomes a child of that body's compound, while static colliders and
 * triggers get a collision object of their own. Around a step, syncBeforeStep() pushes object
 * poses into Bullet and syncAfterStep() writes the results back. Bullet's user pointers lead to
 * Proxy records, which pair filtering and queries use to get from a Bullet object back to its
 * collider or body.
 */
#include "engine/physics/detail/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/physics/detail/WheelState.h"

namespace engine::detail {

namespace {

// Broadphase rule: the layer matrix, nothing between two fixed objects, nothing between
// the parts of one body, and no solid pair of kinematic/static objects (neither would react).
struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const WorldImpl& w) : world(w) {}
    const WorldImpl& world;

    // With a callback installed Bullet no longer runs its own group/mask test, so that test is
    // repeated here for objects without a Proxy.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        const Proxy* pa = oa ? WorldImpl::proxyOf(oa) : nullptr;
        const Proxy* pb = ob ? WorldImpl::proxyOf(ob) : nullptr;
        if (!pa || !pb) return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                                (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
        if (pa->isStatic && pb->isStatic) return false;
        // Exactly one side can be static at this point. It is the other side's layer that is
        // looked up in movingOnlyLayers; the static one's own layer plays no part.
        if ((pa->isStatic && (world.movingOnlyLayers & layers::bit(pb->layer))) ||
            (pb->isStatic && (world.movingOnlyLayers & layers::bit(pa->layer))))
            return false;
        // Triggers riding a body carry the same body pointer as its compound, so they never pair
        // with the body they ride on.
        if (pa->body && pa->body == pb->body) return false;
        // A riding trigger is flagged kinematic and a free one static, so without the trigger
        // exception a trigger would miss kinematic bodies.
        if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject() && !pa->trigger && !pb->trigger)
            return false;
        return world.self.layersCollide(pa->layer, pb->layer);
    }
};

void objectPose(const Object& o, Vec3& pos, Quat& rot) {
    pos = o.transform().position();
    rot = o.transform().rotation();
}

}  // namespace

// Bullet's transform sits at the centre of mass, so the offset is undone in body space. With com
// (0, -0.5, 0), no rotation and Bullet's origin at y = 2, the object is at y = 2.5.
void BodyImpl::objectPose(Vec3& pos, Quat& rot) const {
    const btTransform& t = body->getWorldTransform();
    btTransform objT = t * objectToCom().inverse();
    pos = toGlm(objT.getOrigin());
    rot = toGlm(objT.getRotation());
}

btTransform BodyImpl::comTransformFor(const Vec3& pos, const Quat& rot) const {
    return toBt(pos, rot) * objectToCom();
}

// Needs the compound's children in place, because the inertia comes from them. Mass 0 makes Bullet
// mark the body static, which is why applyFlags() has to follow for a kinematic one.
void BodyImpl::applyMassProperties() {
    if (!body) return;
    float m = owner->kinematic_ ? 0.0f : std::max(owner->mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (m > 0.0f) {
        // A body without solid colliders still needs an inertia to be able to turn; at 10 kg the
        // fallback gives 1 on each axis.
        if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(m, inertia);
        else inertia = btVector3(1, 1, 1) * (0.4f * m * 0.25f);  // a 0.5 m sphere
        // Bullet reads a zero inertia as an axis that cannot rotate. The negated comparison also
        // catches NaN, which a plain "less than" would let through.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-6f)) inertia[i] = 1e-6f;
    }
    body->setMassProps(m, inertia);
    body->updateInertiaTensor();
}

// Derives flags, gravity, damping, sleeping and surface material afresh from the owner and the
// wheel list, so it can be called again after one of them changes.
void BodyImpl::applyFlags() {
    if (!body) return;
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (owner->kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    // Keeps Bullet from replacing the gravity set below with the world's, which would undo
    // useGravity_.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    btVector3 g = world ? toBt(world->gravity()) : btVector3(0, -9.81f, 0);
    body->setGravity(owner->useGravity_ ? g : btVector3(0, 0, 0));
    // Drag as a per-second decay: Bullet scales velocity by (1 - d)^dt each step.
    auto damping = [](float drag) { return 1.0f - std::exp(-std::clamp(drag, 0.0f, 1000.0f)); };
    // The exponentials combine to a factor of e^(-drag * dt) per step, whatever the step length.
    // Drag 1 gives d = 0.632, leaving 36.8% of the speed after one second.
    body->setDamping(damping(owner->drag_), damping(owner->angularDrag_));
    bool neverSleep = owner->kinematic_ || !wheels.empty() || !owner->sleepingAllowed_;
    // The forced call is needed because setActivationState() cannot leave DISABLE_DEACTIVATION.
    // The other branch touches just that state, so a body that is asleep is not woken by a flag
    // update.
    if (neverSleep) body->forceActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    // A Bullet body has one friction and one restitution for its whole compound, so the first
    // solid collider's material stands for them all.
    if (!shapes.empty()) {
        const PhysicsMaterial& m = shapes.front()->material;
        body->setFriction(m.friction);
        body->setRestitution(m.bounciness);
    }
}

// The Bullet world holds plain pointers to the four objects made before it. They are declared
// ahead of it in WorldImpl and so are destroyed after it; keep that order.
WorldImpl::WorldImpl(PhysicsWorld& w) : self(w) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<BulletWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    filter = std::make_unique<LayerFilter>(*this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    for (auto& m : layerMasks) m = layers::All;
}

// The Bullet objects are owned by the ColliderImpl and BodyImpl records, so this unlinks them from
// the world without deleting them.
WorldImpl::~WorldImpl() {
    // Components normally left already; drop whatever is still registered.
    for (ColliderImpl* c : colliders)
        if (c->object) world->removeCollisionObject(c->object.get());
    for (BodyImpl* b : bodies)
        if (b->body) world->removeRigidBody(b->body.get());
}

WorldImpl& worldOf(Scene& scene) { return scene.system<PhysicsWorld>().impl(); }

// A body may be queued twice; flush() creates it at the first entry and skips the second because
// inWorld is then set.
void WorldImpl::requestBody(RigidBody& b) {
    if (b.impl()->inWorld) return;
    pendingBodies.emplace_back(&b);
    dirty = true;
}

void WorldImpl::requestCollider(Collider& c) {
    if (c.impl()->inWorld) return;
    pendingColliders.emplace_back(&c);
    dirty = true;
}

void WorldImpl::addWheel(WheelCollider& w) {
    if (std::find(wheels.begin(), wheels.end(), &w) == wheels.end()) wheels.push_back(&w);
    dirty = true;
}

// The body's flags are refreshed after the wheel has left the list, since losing its last wheel
// may allow the body to sleep again.
void WorldImpl::removeWheel(WheelCollider& w) {
    wheels.erase(std::remove(wheels.begin(), wheels.end(), &w), wheels.end());
    WheelState& s = w.state();
    if (s.body) {
        auto& list = s.body->wheels;
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
        s.body->sprungDirty = true;
        s.body->applyFlags();
        s.body = nullptr;
    }
    s.grounded = false;
}

void WorldImpl::removeBody(RigidBody& b) {
    pendingBodies.erase(std::remove_if(pendingBodies.begin(), pendingBodies.end(),
                                       [&](const Ref<RigidBody>& r) { return !r || r.get() == &b; }),
                        pendingBodies.end());
    if (b.impl()->inWorld) destroyBody(*b.impl(), true);
}

void WorldImpl::removeCollider(Collider& c) {
    pendingColliders.erase(std::remove_if(pendingColliders.begin(), pendingColliders.end(),
                                          [&](const Ref<Collider>& r) { return !r || r.get() == &c; }),
                           pendingColliders.end());
    if (c.impl()->inWorld) detachCollider(*c.impl(), true);
}

// Leaves the pending queue alone, so a request already waiting there still brings the collider
// back.
void WorldImpl::removeColliderQuietly(Collider& c) {
    if (c.impl()->inWorld) detachCollider(*c.impl(), false);
}

// Bodies come before colliders so that a collider queued together with its body finds it live and
// joins it, rather than entering as static first.
void WorldImpl::flush() {
    if (!dirty) return;
    // The flag is cleared and the queues are moved out before any work, so a request made during
    // the flush lands in a fresh queue and is kept for the next one.
    dirty = false;
    auto pb = std::move(pendingBodies);
    pendingBodies.clear();
    for (auto& r : pb)
        if (RigidBody* b = r.get(); b && b->isActiveAndEnabled() && !b->impl()->inWorld) createBody(*b->impl());
    auto pc = std::move(pendingColliders);
    pendingColliders.clear();
    std::vector<BodyImpl*> touched;
    for (auto& r : pc) {
        Collider* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->impl()->inWorld) continue;
        attachCollider(*c->impl());
        if (BodyImpl* b = c->impl()->body; b && std::find(touched.begin(), touched.end(), b) == touched.end())
            touched.push_back(b);
    }
    // attachCollider() only lists a solid collider; the compound is built here, once per body,
    // however many colliders joined it.
    for (BodyImpl* b : touched) rebuildBody(*b);
    // A wheel without a live body stays in the list and is tried again at the next flush that has
    // work; the warning is logged once.
    for (WheelCollider* w : wheels) {
        WheelState& s = w->state();
        if (s.body) continue;
        RigidBody* rb = w->object().getComponentInParent<RigidBody>();
        if (!rb || !rb->impl()->inWorld) {
            if (!s.warned) {
                log::warn("physics", "wheel collider '" + w->object().name + "' has no active rigid body above it");
                s.warned = true;
            }
            continue;
        }
        s.body = rb->impl();
        s.mountDirty = true;
        rb->impl()->wheels.push_back(w);
        rb->impl()->sprungDirty = true;
        rb->impl()->applyFlags();
    }
}

// Expects a body that is not in the world. It starts with an empty compound and a provisional mass
// setup; rebuildBody() at the end fills in shapes, inertia and pose and adds it to Bullet.
void WorldImpl::createBody(BodyImpl& b) {
    RigidBody& rb = *b.owner;
    b.world = &self;
    b.compound = std::make_unique<btCompoundShape>(true, 4);
    b.proxy = Proxy{};
    b.proxy.body = &b;
    b.proxy.layer = rb.object().layer;
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1e-4f), nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.proxy);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    if (b.pendingVelocities) {
        b.body->setLinearVelocity(b.initLinVel);
        b.body->setAngularVelocity(b.initAngVel);
        b.pendingVelocities = false;
    }
    // Must be set before the adoption below: attachCollider() ignores a parent body that is not in
    // the world and would make the colliders static again.
    b.inWorld = true;
    bodies.push_back(&b);
    // Colliders already in the world as static ones now belong to this body.
    std::vector<ColliderImpl*> adopt;
    // Gathered into a separate list first, because detaching and attaching both change colliders.
    for (ColliderImpl* c : colliders)
        if (!c->body && c->owner->object().getComponentInParent<RigidBody>() == &rb) adopt.push_back(c);
    for (ColliderImpl* c : adopt) {
        detachCollider(*c, false);
        attachCollider(*c);
    }
    rebuildBody(b);
}

// The rigid body leaves Bullet before its shapes are freed, as its compound still points at them.
// Colliders are unhooked directly instead of through detachCollider(), which would rebuild the
// dying body for each solid one.
void WorldImpl::destroyBody(BodyImpl& b, bool raiseExits) {
    std::vector<Collider*> all = b.shapes;
    all.insert(all.end(), b.triggers.begin(), b.triggers.end());
    if (b.inWorld && b.body && std::find(bodies.begin(), bodies.end(), &b) != bodies.end() &&
        b.body->isInWorld())
        world->removeRigidBody(b.body.get());
    b.inWorld = false;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
    for (Collider* c : all) {
        ColliderImpl& ci = *c->impl();
        if (raiseExits) contacts.forget(c);
        if (ci.object) world->removeCollisionObject(ci.object.get());
        ci.object.reset();
        ci.shape.reset();
        ci.inWorld = false;
        ci.body = nullptr;
        colliders.erase(std::remove(colliders.begin(), colliders.end(), &ci), colliders.end());
        // Still enabled: it stays in the world as a static collider.
        if (c->isActiveAndEnabled()) requestCollider(*c);
    }
    // The wheels remain in the world's own list, so flush() can attach them to a body again later.
    for (WheelCollider* w : b.wheels) {
        w->state().body = nullptr;
        w->state().grounded = false;
    }
    b.wheels.clear();
    b.shapes.clear();
    b.triggers.clear();
    // Keep the velocity for a re-enable, like a paused body.
    if (b.body) {
        b.initLinVel = b.body->getLinearVelocity();
        b.initAngVel = b.body->getAngularVelocity();
        b.pendingVelocities = true;
    }
    b.body.reset();
    b.compound.reset();
    // Set even if no collider was queued again, so that the next flush looks at the wheels that
    // lost their body.
    dirty = true;
}

// On an early return for a refused or failed shape the collider stays out of the world, with
// inWorld false. For a solid collider on a live body the caller must run rebuildBody() afterwards.
void WorldImpl::attachCollider(ColliderImpl& c) {
    Collider& col = *c.owner;
    Object& o = col.object();
    c.world = &self;
    RigidBody* rb = o.getComponentInParent<RigidBody>();
    BodyImpl* body = rb && rb->impl()->inWorld ? rb->impl() : nullptr;
    if (body && col.staticOnly() && !col.isTrigger) {
        log::warn("physics", "'" + o.name + "': mesh and heightfield colliders are static only; it is ignored on a rigid body");
        return;
    }
    Vec3 scale = o.transform().lossyScale();
    c.shape.reset(col.createShape(scale));
    if (!c.shape) return;  // the shape logged why
    c.layer = o.layer;
    c.trigger = col.isTrigger;
    c.proxy = Proxy{};
    c.proxy.layer = c.layer;
    c.proxy.trigger = c.trigger;
    c.volume = col.volume(scale);
    Vec3 pos, centreOffset;
    Quat rot;
    objectPose(o, pos, rot);
    // The centre is scaled along the object's axes, then rotated. Centre (0, 1, 0) at scale 2 on
    // an unrotated object at (5, 0, 0) puts the shape at (5, 2, 0).
    centreOffset = rot * (col.shapeCentre() * scale);
    btTransform shapeWorld = toBt(pos + centreOffset, rot);
    c.inWorld = true;
    colliders.push_back(&c);
    if (body && !c.trigger) {
        c.body = body;
        body->shapes.push_back(&col);
        return;  // the caller rebuilds the compound
    }
    c.body = body;
    c.proxy.collider = &col;
    c.proxy.body = body;
    c.proxy.isStatic = body == nullptr;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c.proxy);
    c.object->setFriction(col.material.friction);
    c.object->setRestitution(col.material.bounciness);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (body) {
        // Bullet skips a pair when neither object is active, so the trigger is kept awake to go on
        // meeting sleeping bodies.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        body->triggers.push_back(&col);
        // Pose relative to the body object, so it can follow the body each step.
        Vec3 bp;
        Quat br;
        objectPose(body->owner->object(), bp, br);
        Quat inv = glm::inverse(br);
        c.localToBody = toBt(inv * (pos + centreOffset - bp), inv * rot);
    }
    c.object->setWorldTransform(shapeWorld);
    // These objects have a Proxy, so LayerFilter decides their pairs and the groups do not.
    int group = body ? int(btBroadphaseProxy::KinematicFilter) : int(btBroadphaseProxy::StaticFilter);
    world->addCollisionObject(c.object.get(), group, btBroadphaseProxy::AllFilter);
}

// Having an own Bullet object tells the cases apart: with one it is a static collider or a
// trigger, without one it is a child of the body's compound, which must drop its plain pointer
// before the shape is freed.
void WorldImpl::detachCollider(ColliderImpl& c, bool raiseExits) {
    if (raiseExits) contacts.forget(c.owner);
    BodyImpl* body = c.body;
    if (c.object) {
        world->removeCollisionObject(c.object.get());
        if (body) {
            auto& t = body->triggers;
            t.erase(std::remove(t.begin(), t.end(), c.owner), t.end());
        }
    } else if (body) {
        auto& s = body->shapes;
        s.erase(std::remove(s.begin(), s.end(), c.owner), s.end());
        if (body->inWorld) rebuildBody(*body);  // before the shape goes
    }
    c.object.reset();
    c.shape.reset();
    c.body = nullptr;
    c.inWorld = false;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
}

// Takes the body out of Bullet, rebuilds compound, centre of mass, mass and pose from the scene
// objects, and adds it again, so that Bullet files it under its current kind and group.
void WorldImpl::rebuildBody(BodyImpl& b) {
    if (!b.body) return;
    RigidBody& rb = *b.owner;
    if (b.body->isInWorld()) world->removeRigidBody(b.body.get());
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);

    Vec3 bp;
    Quat br;
    objectPose(rb.object(), bp, br);
    Quat inv = glm::inverse(br);
    std::vector<btTransform> local;
    Vec3 weighted(0.0f);
    float totalVolume = 0.0f;
    for (Collider* c : b.shapes) {
        ColliderImpl& ci = *c->impl();
        Vec3 p;
        Quat q;
        objectPose(c->object(), p, q);
        Vec3 scale = c->object().transform().lossyScale();
        Vec3 centre = p + q * (c->shapeCentre() * scale);
        Vec3 lp = inv * (centre - bp);
        ci.localToBody = toBt(lp, inv * q);
        ci.volumeCentre = lp;
        // Volumes 1 at x = 0 and 3 at x = 4 give a centre of mass at x = 3. The small floor lets a
        // shape without volume count and keeps the divisor above zero.
        weighted += lp * std::max(ci.volume, 1e-6f);
        totalVolume += std::max(ci.volume, 1e-6f);
    }
    if (!rb.comSet_) rb.com_ = totalVolume > 0.0f ? weighted / totalVolume : Vec3(0.0f);
    b.com = rb.com_;
    // Children are placed relative to the centre of mass, Bullet's body origin: with com x = 3, a
    // shape at x = 4 becomes a child at x = 1. b.com must be set before this.
    btTransform toCom = b.objectToCom().inverse();
    for (size_t i = 0; i < b.shapes.size(); ++i) {
        ColliderImpl& ci = *b.shapes[i]->impl();
        // Child order has to match b.shapes, as colliderOf() uses Bullet's child index to look up
        // that list.
        ci.childIndex = int(i);
        b.compound->addChildShape(toCom * ci.localToBody, ci.shape.get());
    }
    b.compound->recalculateLocalAabb();
    b.proxy.layer = rb.object().layer;
    b.applyMassProperties();
    btTransform t = b.comTransformFor(bp, br);
    b.body->setWorldTransform(t);
    // Bullet measures a kinematic body's velocity from this transform to the current one, so
    // setting both keeps a rebuild from looking like motion.
    b.body->setInterpolationWorldTransform(t);
    b.writtenPos = bp;
    b.writtenRot = br;
    b.sprungDirty = true;
    for (WheelCollider* w : b.wheels) w->state().mountDirty = true;
    int group = rb.kinematic_ ? int(btBroadphaseProxy::KinematicFilter) : int(btBroadphaseProxy::DefaultFilter);
    world->addRigidBody(b.body.get(), group, btBroadphaseProxy::AllFilter);
    // Runs after the add because adding gives a body new to Bullet the world's gravity, and
    // because the static mark left by zero mass must become kinematic.
    b.applyFlags();
    // The world-space inertia was computed before the new rotation was set, so it is refreshed
    // here.
    b.body->updateInertiaTensor();
    b.body->activate(true);
}

void WorldImpl::syncBeforeStep() {
    for (BodyImpl* b : bodies) {
        Vec3 p;
        Quat q;
        objectPose(b->owner->object(), p, q);
        if (b->owner->kinematic_) {
            // Bullet derives the kinematic velocity from the move, so contacts feel it.
            b->body->setWorldTransform(b->comTransformFor(p, q));
        } else if (p != b->writtenPos || q != b->writtenRot) {
            // Game code moved the object: teleport the body there.
            btTransform t = b->comTransformFor(p, q);
            // A teleport moves both transforms and leaves the velocity as it was.
            b->body->setWorldTransform(t);
            b->body->setInterpolationWorldTransform(t);
            b->body->activate(true);
            b->writtenPos = p;
            b->writtenRot = q;
            world->updateSingleAabb(b->body.get());
        }
        b->stepLinVel = b->body->getLinearVelocity();
        b->stepAngVel = b->body->getAngularVelocity();
        b->stepCom = b->body->getWorldTransform().getOrigin();
    }
}

void WorldImpl::syncAfterStep() {
    for (BodyImpl* b : bodies) {
        if (b->owner->kinematic_) continue;
        // A sleeping body whose object is still where it was written has nothing to copy.
        if (!b->body->isActive() && b->writtenPos == b->owner->object().transform().position()) continue;
        Vec3 p;
        Quat q;
        b->objectPose(p, q);
        Transform& t = b->owner->object().transform();
        t.setPosition(p);
        t.setRotation(q);
        // Read back rather than taken from p and q: passing through a parent transform can round
        // the values, and syncBeforeStep() compares exactly, so a tiny difference would count as a
        // teleport.
        b->writtenPos = t.position();
        b->writtenRot = t.rotation();
    }
    // Only triggers riding a body have both an object and a body. Kinematic bodies are included
    // here, although the loop above skips them.
    for (ColliderImpl* c : colliders) {
        if (!c->object || !c->body) continue;
        btTransform bodyObj = c->body->body->getWorldTransform() * c->body->objectToCom().inverse();
        c->object->setWorldTransform(bodyObj * c->localToBody);
    }
}

// An index outside the list, such as -1, falls back to the body's first solid collider; a body
// without any gives null.
Collider* WorldImpl::colliderOf(const btCollisionObject* o, int childIndex) const {
    const Proxy* p = proxyOf(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (!p->body || p->body->shapes.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < int(p->body->shapes.size())) return p->body->shapes[size_t(childIndex)];
    return p->body->shapes.front();
}

// Ignoring a body also ignores the triggers riding it. The mask is tested against the layer of the
// collider that was hit, which may differ from its body's layer.
bool WorldImpl::passesFilter(const btCollisionObject* o, int childIndex, uint32_t mask, bool hitTriggers,
                             const BodyImpl* ignore) const {
    const Proxy* p = proxyOf(o);
    if (!p) return false;
    if (ignore && p->body == ignore) return false;
    Collider* c = colliderOf(o, childIndex);
    if (!c) return false;
    const ColliderImpl& ci = *c->impl();
    if (ci.trigger && !hitTriggers) return false;
    return (mask & layers::bit(ci.layer)) != 0;
}

}  // namespace engine::detail
