#pragma once
// Box shape: `size` edge lengths around `centre`, both in the object's local frame.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 centre{0.0f};
    Vec3 size{1.0f};

    btCollisionShape* createShape(const Vec3& scale) const override;
    Vec3 shapeCentre() const override { return centre; }
    float volume(const Vec3& scale) const override;
};

}  // namespace engine
