#pragma once
// Per-wheel simulation state and solver scratch. Module-internal.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/WheelCollider.h"

namespace engine::detail {

struct BodyImpl;

struct WheelState {
    BodyImpl* body = nullptr;
    bool warned = false;

    // Mount pose in the body object's unscaled frame, cached until the wheel's local pose changes.
    bool mountDirty = true;
    Object* cachedParent = nullptr;
    Vec3 cachedLocalPos{0.0f};
    Quat cachedLocalRot{1, 0, 0, 0};
    btVector3 mountPos{0, 0, 0};
    btMatrix3x3 mountBasis = btMatrix3x3::getIdentity();
    float sprungMass = 0.0f;

    // Results of the last step.
    float omega = 0.0f;     // spin, rad/s
    float spinDeg = 0.0f;   // visual spin angle
    float compression = 0.0f;
    bool grounded = false;
    WheelHit hit;

    // Solver scratch for the current step.
    btRigidBody* ground = nullptr;  // dynamic ground body, if any
    btVector3 point, normal, fwd, side, rApp, angF, angS, invIangF, invIangS, vGround;
    float load = 0, kF = 0, kS = 0, inertia = 1, r = 0.3f;
    float pMax = 0, qMax = 0, pLimit = 0, qLimit = 0, bMax = 0;
    float p = 0, q = 0, b = 0;
};

}  // namespace engine::detail
