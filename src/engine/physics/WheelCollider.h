#pragma once
// Our own wheel on Bullet casts (not btRaycastVehicle). Sits on a child object of a car's
// RigidBody: that object is the wheel's mount point; the wheel hangs along its -up axis.
// Every physics step, after all fixedUpdates and before Bullet steps, the world casts a ray
// from the mount over suspensionDistance + radius, pushes the body with a spring/damper
// along the contact normal and with slip-based tyre forces, and integrates the wheel spin.
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WheelFrictionCurve.h"

namespace engine {

namespace detail {
struct WheelState;
class WheelSolver;
}  // namespace detail

// Ground contact of a wheel. All zero (normal included) while the wheel is in the air.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};
    Vec3 sidewaysDir{0.0f};
    float force = 0.0f;         // suspension force on the body, N
    float forwardSlip = 0.0f;   // > 0 wheelspin, < 0 braking / locked
    float sidewaysSlip = 0.0f;  // > 0 the contact slides to the wheel's right
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
public:
    WheelCollider();
    WheelCollider(const WheelCollider& other);
    ~WheelCollider() override;

    float radius = 0.34f;             // m
    float mass = 20.0f;               // kg, sets the spin inertia (0.5 m r²)
    float suspensionDistance = 0.25f; // suspension travel, m
    float spring = 35000.0f;          // N/m
    float damper = 4500.0f;           // N·s/m
    // Where the wheel rests in its travel under the car's static weight: 0 fully
    // extended, 1 fully compressed.
    float targetPosition = 0.5f;
    // Height above the contact point at which tyre forces act (0: at the contact; raising
    // it towards the centre of mass reduces body roll).
    float forceAppPointDistance = 0.0f;
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::forwardDefault();
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::sidewaysDefault();

    float motorTorque = 0.0f;  // N·m, positive drives forwards
    float brakeTorque = 0.0f;  // N·m, >= 0; any size (also the largest float) is safe
    float steerAngle = 0.0f;   // degrees about the mount's up axis, positive turns right

    float rpm() const;
    bool isGrounded() const;
    // False (and `hit` zeroed) while the wheel is off the ground.
    bool getGroundHit(WheelHit& hit) const;
    // Centre and orientation of the visible wheel, steer and spin included.
    void getWorldPose(Vec3& pos, Quat& rot) const;
    // Mass of the car this wheel carries at rest, kg.
    float sprungMass() const;
    RigidBody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    detail::WheelState& state() const { return *state_; }

private:
    std::unique_ptr<detail::WheelState> state_;
};

}  // namespace engine
