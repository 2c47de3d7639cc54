/*
 * Keeps a body's settings in the component and passes them to a Bullet body that may not exist
 * yet. live() is the gate: it returns the Bullet body, joining it to the world first if needed, or
 * null. Without a body, getters fall back to stored values or the Transform, velocities are held
 * for later, and forces are dropped. Changes to the centre of mass or kinematic state rebuild the
 * Bullet body, while damping, gravity and sleep settings go through applyFlags.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

using detail::toBt;
using detail::toGlm;

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The caller's name goes into the warning. Stopping NaN here matters because Bullet would carry it
// into the body's pose and on to whatever it touches.
bool checked(const Vec3& v, const char* what, const Object& o) {
    if (finite(v)) return true;
    log::warn("physics", std::string(what) + " on '" + o.name + "' ignored: not a finite vector");
    return false;
}
}  // namespace

// Even a const getter can flush the world through this call, and that may add other waiting bodies
// too. A disabled body, or a scene without a physics world, gives null, so callers must test the
// result.
btRigidBody* RigidBody::live() const {
    if (!impl_->body && !impl_->inWorld && isActiveAndEnabled())
        if (PhysicsWorld* w = scene().findSystem<PhysicsWorld>()) w->impl().flush();
    return impl_->body.get();
}

RigidBody::RigidBody() : impl_(std::make_unique<detail::BodyImpl>()) { impl_->owner = this; }

// Settings are copied but the runtime state is fresh: the copy gets its own BodyImpl, with no
// Bullet body and none of the source's velocities.
RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      kinematic_(o.kinematic_),
      useGravity_(o.useGravity_),
      sleepingAllowed_(o.sleepingAllowed_),
      comSet_(o.comSet_),
      com_(o.com_),
      impl_(std::make_unique<detail::BodyImpl>()) {
    impl_->owner = this;
}

RigidBody::~RigidBody() {
    // Uses the stored world pointer, and only while the body is still in it, so a body already
    // removed by onDisable is not removed twice.
    if (impl_->inWorld && impl_->world) impl_->world->impl().removeBody(*this);
}

// Only asks to join; the Bullet body is made at a later flush, by the next step, a query or
// live().
void RigidBody::onEnable() { detail::worldOf(scene()).requestBody(*this); }

void RigidBody::onDisable() {
    // Looks the world up without creating one, since there is nothing to remove if it doesn't
    // exist.
    if (PhysicsWorld* w = scene().findSystem<PhysicsWorld>()) w->impl().removeBody(*this);
}

void RigidBody::setMass(float kg) {
    // The negated test also catches NaN. Zero must be refused because Bullet treats a body of zero
    // mass as static.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        log::warn("physics", "mass of '" + object().name + "' must be a positive number; kept " + std::to_string(mass_));
        return;
    }
    mass_ = kg;
    impl_->applyMassProperties();
    impl_->sprungDirty = true;
}

Vec3 RigidBody::velocity() const {
    if (live()) return toGlm(live()->getLinearVelocity());
    return toGlm(impl_->initLinVel);
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!checked(v, "setVelocity", object())) return;
    if (live()) {
        live()->setLinearVelocity(toBt(v));
        // Bullet doesn't move a sleeping body, so a new velocity needs a wake-up. The true forces
        // it for kinematic bodies as well, which a plain activate() ignores.
        live()->activate(true);
    } else {
        // Held until the body joins the world; velocity() reads the same value back in the
        // meantime.
        impl_->initLinVel = toBt(v);
        impl_->pendingVelocities = true;
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (live()) return toGlm(live()->getAngularVelocity());
    return toGlm(impl_->initAngVel);
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!checked(w, "setAngularVelocity", object())) return;
    if (live()) {
        live()->setAngularVelocity(toBt(w));
        live()->activate(true);
    } else {
        impl_->initAngVel = toBt(w);
        impl_->pendingVelocities = true;
    }
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
    if (!live()) return velocity();
    const btRigidBody& b = *live();
    // Linear velocity plus spin cross offset: at rest with spin (0, 2, 0), a point at offset (3,
    // 0, 0) moves at (0, 0, -6).
    return toGlm(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vec3 RigidBody::centerOfMass() const { return com_; }

void RigidBody::setCenterOfMass(const Vec3& local) {
    if (!checked(local, "setCenterOfMass", object())) return;
    // Both fields are stored before the rebuild, and also when there is no body yet, so the value
    // is kept for when one is made.
    comSet_ = true;
    com_ = local;
    if (live()) {
        // Keep the object where it is; only the body's reference point moves.
        Vec3 p;
        Quat q;
        impl_->objectPose(p, q);
        // Velocities are read first and put back after the rebuild, so moving the centre doesn't
        // stop a moving body.
        btVector3 lv = live()->getLinearVelocity(), av = live()->getAngularVelocity();
        impl_->world->impl().rebuildBody(*impl_);
        live()->setLinearVelocity(lv);
        live()->setAngularVelocity(av);
    }
}

void RigidBody::resetCenterOfMass() {
    comSet_ = false;
    if (live()) impl_->world->impl().rebuildBody(*impl_);
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (live()) return toGlm(live()->getCenterOfMassPosition());
    // com_ is in the unscaled local frame, so only rotation and position apply, not the object's
    // scale.
    return transform().position() + transform().rotation() * com_;
}

void RigidBody::setDrag(float d) {
    // Negative, NaN and infinite values all become 0, meaning no damping.
    drag_ = std::isfinite(d) ? std::max(d, 0.0f) : 0.0f;
    impl_->applyFlags();
}

void RigidBody::setAngularDrag(float d) {
    angularDrag_ = std::isfinite(d) ? std::max(d, 0.0f) : 0.0f;
    impl_->applyFlags();
}

void RigidBody::setKinematic(bool on) {
    // Skips a needless rebuild when the state doesn't change.
    if (on == kinematic_) return;
    kinematic_ = on;
    if (live()) impl_->world->impl().rebuildBody(*impl_);
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    impl_->applyFlags();
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    // Kinematic bodies ignore forces, as they are moved by their pose instead.
    if (!checked(force, "addForce", object()) || !live() || kinematic_) return;
    btRigidBody& b = *live();
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        // Scaled by mass so the effect doesn't depend on it: 2 m/s² on 1200 kg becomes 2400 N.
        // Bullet sums such forces until the step uses them, while the impulse cases change
        // velocity at once.
        case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f); break;
    }
    b.activate();
}

void RigidBody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    // Only the direction is converted; the force still acts at the centre of mass and adds no
    // spin.
    addForce(rotation() * localForce, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!checked(force, "addForceAtPosition", object()) || !checked(worldPoint, "addForceAtPosition", object()) ||
        !live() || kinematic_)
        return;
    btRigidBody& b = *live();
    // Bullet wants the offset from the centre of mass in world axes, not the world point itself.
    btVector3 f = toBt(force), r = toBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b.applyForce(f, r); break;
        case ForceMode::Acceleration: b.applyForce(f * mass_, r); break;
        case ForceMode::Impulse: b.applyImpulse(f, r); break;
        // Goes in as an impulse so the off-centre push also adds spin: 3 m/s on 1000 kg is an
        // impulse of 3000, which changes the linear velocity by exactly 3.
        case ForceMode::VelocityChange: b.applyImpulse(f * mass_, r); break;
    }
    b.activate();
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!checked(torque, "addTorque", object()) || !live() || kinematic_) return;
    btRigidBody& b = *live();
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        // Per unit of inertia: scale by the inertia tensor so the change is mass-independent.
        case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        // Added directly in radians per second, so neither mass nor shape plays a part.
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t); break;
    }
    b.activate();
}

Vec3 RigidBody::position() const {
    if (!live()) return transform().position();
    Vec3 p;
    Quat q;
    // The Bullet body sits at the centre of mass; objectPose converts that back to the object's
    // own pose.
    impl_->objectPose(p, q);
    return p;
}

Quat RigidBody::rotation() const {
    if (!live()) return transform().rotation();
    Vec3 p;
    Quat q;
    impl_->objectPose(p, q);
    return q;
}

void RigidBody::setPosition(const Vec3& p) {
    if (!checked(p, "setPosition", object())) return;
    transform().setPosition(p);  // the world picks the move up before the next step
    if (live()) {
        // The pose is read back from the Transform rather than taken from p, so body and Transform
        // agree.
        btTransform t = impl_->comTransformFor(transform().position(), transform().rotation());
        live()->setWorldTransform(t);
        // The interpolation pose is set too, otherwise Bullet could still work from the place
        // before the teleport.
        live()->setInterpolationWorldTransform(t);
        impl_->writtenPos = transform().position();
        impl_->writtenRot = transform().rotation();
        live()->activate(true);
    }
}

void RigidBody::setRotation(const Quat& q) {
    // Normalised because a quaternion that isn't of unit length would also scale what it rotates.
    transform().setRotation(glm::normalize(q));
    if (live()) {
        btTransform t = impl_->comTransformFor(transform().position(), transform().rotation());
        live()->setWorldTransform(t);
        live()->setInterpolationWorldTransform(t);
        impl_->writtenPos = transform().position();
        impl_->writtenRot = transform().rotation();
        live()->activate(true);
    }
}

void RigidBody::movePosition(const Vec3& p) {
    if (!checked(p, "movePosition", object())) return;
    if (!kinematic_) {
        setPosition(p);
        return;
    }
    // Only the Transform moves here; unlike setPosition, the Bullet body is left behind so the
    // next step sees the distance as motion. Dynamic bodies teleport instead.
    transform().setPosition(p);
}

void RigidBody::moveRotation(const Quat& q) {
    if (!kinematic_) {
        setRotation(q);
        return;
    }
    transform().setRotation(glm::normalize(q));
}

bool RigidBody::isSleeping() const {
    // False without a body, and also while Bullet merely wants to put the body to sleep.
    return live() && live()->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (live()) live()->activate(true);
}

void RigidBody::setSleepingAllowed(bool on) {
    sleepingAllowed_ = on;
    impl_->applyFlags();
}

}  // namespace engine
