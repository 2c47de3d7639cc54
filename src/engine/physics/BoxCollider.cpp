/*
 * Builds a Bullet box from the scaled edge lengths and gives the matching volume; both take
 * absolute values, so a mirrored object still gets a positive size.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/detail/BulletConvert.h"

namespace engine {

btCollisionShape* BoxCollider::createShape(const Vec3& scale) const {
    Vec3 half = glm::abs(size * scale) * 0.5f;
    // Written as a negated "greater than zero" so that NaN fails too.
    if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f) || !std::isfinite(half.x + half.y + half.z)) {
        log::warn("physics", "box collider on '" + object().name + "' has a zero or invalid size; not added");
        return nullptr;
    }
    auto* s = new btBoxShape(detail::toBt(half));
    // Bullet's default margin would round small boxes; keep it well inside.
    s->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return s;
}

float BoxCollider::volume(const Vec3& scale) const {
    Vec3 s = glm::abs(size * scale);
    return s.x * s.y * s.z;
}

}  // namespace engine
