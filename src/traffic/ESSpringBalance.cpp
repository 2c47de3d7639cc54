/*
 * Applies opposite forces at the two wheels of an axle on each physics step, sized by their
 * difference in spring travel. A wheel off the ground counts as fully extended and gets no force
 * itself.
 */
#include "traffic/ESSpringBalance.h"

#include "engine/core/Object.h"

namespace traffic {

namespace {

// Travel of a wheel from its ground contact (1 in the air).
float travel(const engine::WheelCollider& w, const engine::WheelHit& hit, bool grounded) {
    if (!grounded || w.suspensionDistance <= 0.0f) return 1.0f;
    // A contact 0.45 below the wheel's origin with radius 0.35 and suspension 0.2 gives 0.5; 0 is
    // fully compressed.
    const float y = w.transform().inverseTransformPoint(hit.point).y;
    return (-y - w.radius) / w.suspensionDistance;
}

}  // namespace

void ESSpringBalance::start() {
    if (!CarRigidBody) CarRigidBody = object().getComponentInParent<engine::RigidBody>();
}

void ESSpringBalance::fixedUpdate() {
    engine::WheelCollider* left = m_mywheelleft.get();
    engine::WheelCollider* right = m_mywheelright.get();
    engine::RigidBody* body = CarRigidBody.get();
    if (!left || !right || !body) return;
    engine::WheelHit hit;
    const bool groundedL = left->getGroundHit(hit);
    const float travelL = travel(*left, hit, groundedL);
    const bool groundedR = right->getGroundHit(hit);
    const float travelR = travel(*right, hit, groundedR);
    if (hit.normal == engine::Vec3(0.0f)) return;
    // With travel 0.3 left and 0.7 right, a factor of 5000 gives -2000: the left side is pushed up
    // by 2000 and the right down.
    const float antiRoll = (travelL - travelR) * AntiRollFactor;
    if (groundedL) body->addForceAtPosition(left->transform().up() * -antiRoll, left->transform().position());
    if (groundedR) body->addForceAtPosition(right->transform().up() * antiRoll, right->transform().position());
}

void ESSpringBalance::remapRefs(const engine::CloneMap& map) {
    map.remap(m_mywheelleft);
    map.remap(m_mywheelright);
    map.remap(CarRigidBody);
}

}  // namespace traffic
