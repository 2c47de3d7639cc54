/*
 * Turns vertex and index arrays into a Bullet triangle mesh shape with a bounding tree.
 * createShape checks the input, copies it with the scale applied and returns null when the mesh
 * can't be used. The copies live in data_, which must outlast the returned shape because Bullet
 * reads them through raw pointers.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <btBulletCollisionCommon.h>

namespace engine {

struct MeshCollider::MeshData {
    std::vector<btVector3> vertices;  // scaled copies: Bullet reads them in place
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

MeshCollider::MeshCollider() = default;
// data_ is left out on purpose: the copy owns no Bullet arrays until its own createShape runs.
MeshCollider::MeshCollider(const MeshCollider& o) : Collider(o), vertices(o.vertices), indices(o.indices) {}
MeshCollider::~MeshCollider() = default;

btCollisionShape* MeshCollider::createShape(const Vec3& scale) const {
    const std::string& name = object().name;
    if (indices.size() < 3 || indices.size() % 3 != 0) {
        log::warn("physics", "mesh collider on '" + name + "': index count must be a positive multiple of 3; not added");
        return nullptr;
    }
    auto data = std::make_shared<MeshData>();
    data->vertices.reserve(vertices.size());
    for (const Vec3& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            log::warn("physics", "mesh collider on '" + name + "' has a non-finite vertex; not added");
            return nullptr;
        }
        // Unused vertices are kept too, so the original indices stay valid without remapping.
        data->vertices.emplace_back(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    }
    data->indices.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            log::warn("physics", "mesh collider on '" + name + "' has an index past its vertices; not added");
            return nullptr;
        }
        // Degenerate triangles only cost time and give no normal.
        if (a == b || b == c || a == c) continue;
        data->indices.push_back(int(a));
        data->indices.push_back(int(b));
        data->indices.push_back(int(c));
    }
    if (data->indices.empty()) {
        log::warn("physics", "mesh collider on '" + name + "' has only degenerate triangles; not added");
        return nullptr;
    }
    // The strides let Bullet step over the padding in btVector3. Six kept indices give two
    // triangles, and at least one vertex exists because a triangle passed the range check.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        int(data->indices.size() / 3), data->indices.data(), int(3 * sizeof(int)), int(data->vertices.size()),
        const_cast<btScalar*>(&data->vertices[0][0]), int(sizeof(btVector3)));
    // Replacing data_ frees the previous arrays, so a shape from an earlier call must be out of
    // use by now.
    data_ = data;
    return new btBvhTriangleMeshShape(data->array.get(), true, true);
}

}  // namespace engine
