#pragma once
// A simulated body. Colliders on its object and on child objects (down to the next body)
// become child shapes of one compound shape; the object's Transform follows the body after
// every step. Forces added with ForceMode::Force/Acceleration act for the next step only.
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;

namespace engine {

namespace detail {
struct BodyImpl;
struct WorldImpl;
}

class RigidBody : public Component {
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kg);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    // Velocity of the body's material point currently at `worldPoint`.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // Centre of mass in the object's local (unscaled) frame. Until set it is the
    // volume-weighted centre of the body's colliders.
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    float drag() const { return drag_; }  // linear damping per second
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Pose of the object (not of the centre of mass).
    Vec3 position() const;
    Quat rotation() const;
    // Teleport (also moves the object's Transform).
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Kinematic bodies: where to be after the next step (contacts see the motion).
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    bool isSleeping() const;
    void wakeUp();
    // Bodies that carry wheels never sleep; other bodies may, and wake on forces.
    void setSleepingAllowed(bool on);

    void onEnable() override;
    void onDisable() override;

    detail::BodyImpl* impl() const { return impl_.get(); }

private:
    // The Bullet body, joining the world first if the body is waiting to.
    btRigidBody* live() const;

    friend struct detail::BodyImpl;
    friend struct detail::WorldImpl;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool sleepingAllowed_ = true;
    bool comSet_ = false;
    Vec3 com_{0.0f};
    std::unique_ptr<detail::BodyImpl> impl_;
};

}  // namespace engine
