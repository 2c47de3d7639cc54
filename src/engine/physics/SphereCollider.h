#pragma once
// Sphere shape of `radius` around `centre` (local frame); scaled by the largest scale axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vec3 centre{0.0f};
    float radius = 0.5f;

    btCollisionShape* createShape(const Vec3& scale) const override;
    Vec3 shapeCentre() const override { return centre; }
    float volume(const Vec3& scale) const override;
};

}  // namespace engine
