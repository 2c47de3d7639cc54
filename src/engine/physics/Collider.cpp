/*
 * Ties a collider component to the physics world: enabling requests entry, disabling or
 * destruction removes it, and refresh does both in one go. The state shared with the world lives
 * in ColliderImpl, whose body and object fields decide how a moved collider is updated.
 */
#include "engine/physics/Collider.h"

#include <atomic>

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {
// Atomic, so colliders made on different threads still get distinct numbers; the first is 1.
uint64_t nextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
}  // namespace

Collider::Collider() : impl_(std::make_unique<detail::ColliderImpl>()), serial_(nextSerial()) { impl_->owner = this; }

// A copy gets its own world state and serial, so it starts outside the world even when the source
// is in it.
Collider::Collider(const Collider& o)
    : Component(o),
      isTrigger(o.isTrigger),
      material(o.material),
      impl_(std::make_unique<detail::ColliderImpl>()),
      serial_(nextSerial()) {
    impl_->owner = this;
}

Collider::~Collider() {
    if (impl_->inWorld && impl_->world) impl_->world->impl().removeCollider(*this);
}

// Before the collider has a body, the answer comes from searching the object and its parents.
RigidBody* Collider::attachedRigidbody() const {
    if (impl_->body) return impl_->body->owner;
    return object().getComponentInParent<RigidBody>();
}

bool Collider::inWorld() const { return impl_->inWorld; }

void Collider::onEnable() { detail::worldOf(scene()).requestCollider(*this); }

void Collider::onDisable() {
    // Looks the world up without creating one, as there is nothing to leave if none exists.
    if (PhysicsWorld* w = scene().findSystem<PhysicsWorld>()) w->impl().removeCollider(*this);
}

void Collider::refresh() {
    if (!isActiveAndEnabled()) return;
    auto& w = detail::worldOf(scene());
    if (impl_->inWorld) {
        // Leaving and coming back in the same instant is not an exit for anyone.
        w.removeColliderQuietly(*this);
    }
    w.requestCollider(*this);
    w.flush();
}

void Collider::syncTransform() {
    detail::ColliderImpl& c = *impl_;
    if (!c.inWorld) return;
    if (c.body) {
        // Part of a body: its pose relative to the body changed, so rebuild the body.
        if (!c.object) c.world->impl().rebuildBody(*c.body);
        else {
            // The collider has its own collision object although it belongs to a body, so no
            // rebuild is needed: only its pose in the body's frame is stored. With an unrotated
            // body at x = 10 and a centre at x = 12, the offset is 2.
            Vec3 bp = c.body->owner->object().transform().position();
            Quat br = glm::inverse(c.body->owner->object().transform().rotation());
            Vec3 scale = object().transform().lossyScale();
            Vec3 p = transform().position() + transform().rotation() * (shapeCentre() * scale);
            c.localToBody = detail::toBt(br * (p - bp), br * transform().rotation());
        }
        return;
    }
    Vec3 scale = object().transform().lossyScale();
    Vec3 p = transform().position() + transform().rotation() * (shapeCentre() * scale);
    c.object->setWorldTransform(detail::toBt(p, transform().rotation()));
    // The broadphase finds pairs by the stored bounding box, which must follow the new pose.
    c.world->impl().world->updateSingleAabb(c.object.get());
}

}  // namespace engine
