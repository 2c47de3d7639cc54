#pragma once
// Plain data shared by the physics components and their users: force modes, contact and
// cast results, surface materials and the layer conventions. No Bullet types here: game
// code includes these headers and must compile without Bullet.
#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {

class Collider;
class RigidBody;
class Object;

// How RigidBody::addForce interprets its vector.
enum class ForceMode {
    Force,           // newtons, acts over the current physics step
    Acceleration,    // m/s², acts over the current step whatever the mass
    Impulse,         // N·s, applied at once
    VelocityChange,  // m/s, applied at once whatever the mass
};

namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;  // colliders on this layer are skipped by the default cast mask
inline constexpr int Count = 32;
inline constexpr uint32_t All = 0xffffffffu;
inline constexpr uint32_t DefaultCastMask = All & ~(1u << IgnoreRaycast);
inline constexpr uint32_t bit(int layer) { return layer >= 0 && layer < Count ? (1u << layer) : 0u; }
}  // namespace layers

// Surface response of a collider. Contacts combine friction by multiplying (Bullet's rule)
// and bounciness by taking the larger value.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
};

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};        // from the other collider towards this one (the way this object is pushed)
    float separation = 0.0f;  // negative while penetrating
};

// What a collision callback receives; always seen from the receiving object's side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // the other collider's body (null for static colliders)
    Collider* thisCollider = nullptr;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0.0f};  // velocity of the other side minus this side's, at the first contact
    Object* object() const;       // the other collider's object
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
};

}  // namespace engine
