/*
 * Builds a Bullet capsule and computes its volume, both from the same scaling rule: the larger of
 * the x and z scales widens the radius, and the y scale stretches the total height.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <btBulletCollisionCommon.h>

namespace engine {

btCollisionShape* CapsuleCollider::createShape(const Vec3& scale) const {
    float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    float h = height * std::fabs(scale.y);
    if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(h)) {
        log::warn("physics", "capsule collider on '" + object().name + "' has a zero or invalid radius; not added");
        return nullptr;
    }
    // A capsule shorter than its two caps is a sphere.
    return new btCapsuleShape(r, std::max(h - 2.0f * r, 0.0f));
}

// Cylinder plus one full sphere for the two caps; at the default size that is 0.785 + 0.524 =
// 1.309.
float CapsuleCollider::volume(const Vec3& scale) const {
    float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    float cyl = std::max(height * std::fabs(scale.y) - 2.0f * r, 0.0f);
    return 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
}

}  // namespace engine
