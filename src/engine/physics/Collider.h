#pragma once
// Base of every collision shape component. A collider joins the world when enabled: as a
// child shape of the nearest RigidBody on its object or above it, or as a static object.
// Shape fields are read when the collider enters the world; call refresh() after changing
// them (or isTrigger / material / layer) at run time.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;

namespace engine {

namespace detail {
struct ColliderImpl;
}

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger = false;
    PhysicsMaterial material;

    RigidBody* attachedRigidbody() const;
    // Re-creates the shape and re-reads every field.
    void refresh();
    // Pushes a moved static collider's Transform into the world.
    void syncTransform();
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

    detail::ColliderImpl* impl() const { return impl_.get(); }
    // Creation order of colliders: contact events go out in this order, so a run does not
    // depend on where the colliders happen to sit in memory.
    uint64_t serial() const { return serial_; }

    // Module side: the concrete shape for the object's lossy scale, its centre in the
    // object's (scaled) local frame and its volume (for the default centre of mass).
    virtual btCollisionShape* createShape(const Vec3& scale) const = 0;
    virtual Vec3 shapeCentre() const { return Vec3(0.0f); }
    virtual float volume(const Vec3& scale) const { return 0.0f; }
    virtual bool staticOnly() const { return false; }

private:
    std::unique_ptr<detail::ColliderImpl> impl_;
    uint64_t serial_;
};

}  // namespace engine
