/*
 * Builds Bullet spheres and computes sphere volumes from a radius multiplied by the largest
 * absolute scale axis, so a mirrored scale of (-2, 1, 1) turns a radius of 0.5 into 1.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <btBulletCollisionCommon.h>

namespace engine {

static float largest(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

btCollisionShape* SphereCollider::createShape(const Vec3& scale) const {
    float r = radius * largest(scale);
    // Written as !(r > 0) so that a NaN radius, which fails the comparison, is rejected along with
    // zero and negative ones.
    if (!(r > 0.0f) || !std::isfinite(r)) {
        log::warn("physics", "sphere collider on '" + object().name + "' has a zero or invalid radius; not added");
        return nullptr;
    }
    return new btSphereShape(r);
}

float SphereCollider::volume(const Vec3& scale) const {
    float r = radius * largest(scale);
    return 4.18879f * r * r * r;
}

}  // namespace engine
