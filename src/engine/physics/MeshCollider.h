#pragma once
// Static triangle mesh (roads, terrain pieces, buildings) from vertex and index arrays in
// the object's local frame. Only for static colliders: on a moving body it is refused.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    btCollisionShape* createShape(const Vec3& scale) const override;
    bool staticOnly() const override { return true; }

private:
    struct MeshData;
    mutable std::shared_ptr<MeshData> data_;  // Bullet keeps pointers into it while the shape lives
};

}  // namespace engine
