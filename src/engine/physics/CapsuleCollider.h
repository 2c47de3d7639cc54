#pragma once
// Capsule along the local Y axis: `height` is the total length including both caps.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    Vec3 centre{0.0f};
    float radius = 0.5f;
    float height = 2.0f;

    btCollisionShape* createShape(const Vec3& scale) const override;
    Vec3 shapeCentre() const override { return centre; }
    float volume(const Vec3& scale) const override;
};

}  // namespace engine
