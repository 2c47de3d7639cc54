/*
 * Connects a wheel component to the physics world and reads back what the solver left in its
 * WheelState. Enabling registers the wheel and disabling or destroying it removes it; in between,
 * the solver's step reads the public settings and writes spin, contact and compression into the
 * state. The getters run no physics, so the contact and spin they report date from the last solve.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WheelSolver.h"
#include "engine/physics/detail/WheelState.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

WheelCollider::WheelCollider() : state_(std::make_unique<detail::WheelState>()) {}

// Copies the settings but starts with a new state, so the copy shares no contact, spin or body
// link with its source.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Component(o),
      radius(o.radius),
      mass(o.mass),
      suspensionDistance(o.suspensionDistance),
      spring(o.spring),
      damper(o.damper),
      targetPosition(o.targetPosition),
      forceAppPointDistance(o.forceAppPointDistance),
      forwardFriction(o.forwardFriction),
      sidewaysFriction(o.sidewaysFriction),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      steerAngle(o.steerAngle),
      state_(std::make_unique<detail::WheelState>()) {}

WheelCollider::~WheelCollider() {
    if (state_->body && state_->body->world) state_->body->world->impl().removeWheel(*this);
}

void WheelCollider::onEnable() { detail::worldOf(scene()).addWheel(*this); }

void WheelCollider::onDisable() {
    if (PhysicsWorld* w = scene().findSystem<PhysicsWorld>()) w->impl().removeWheel(*this);
}

// omega is in rad/s: 10 rad/s gives about 95.5 rpm.
float WheelCollider::rpm() const { return state_->omega * 60.0f / (2.0f * 3.14159265f); }

bool WheelCollider::isGrounded() const { return state_->body && state_->grounded; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!isGrounded()) {
        hit = WheelHit{};
        return false;
    }
    hit = state_->hit;
    return true;
}

float WheelCollider::sprungMass() const { return state_->sprungMass; }

RigidBody* WheelCollider::attachedRigidbody() const {
    if (state_->body) return state_->body->owner;
    return object().getComponentInParent<RigidBody>();
}

void WheelCollider::getWorldPose(Vec3& pos, Quat& rot) const {
    const detail::WheelState& s = *state_;
    Vec3 mountPos = transform().position();
    Quat mountRot = transform().rotation();
    float travel = std::max(std::isfinite(suspensionDistance) ? suspensionDistance : 0.0f, 0.0f);
    // With a travel of 0.25 and a compression of 0.1 the wheel sits 0.15 below the mount; in the
    // air it hangs at full travel.
    float extension = isGrounded() ? travel - s.compression : travel;
    pos = mountPos - (mountRot * math::up()) * extension;
    float steer = std::isfinite(steerAngle) ? steerAngle : 0.0f;
    // The order matters: the spin turns about the axle after steering has turned it.
    rot = mountRot * math::angleAxis(steer, math::up()) * math::angleAxis(s.spinDeg, math::right());
}

}  // namespace engine
