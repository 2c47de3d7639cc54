#pragma once
// Triangle mesh data on the CPU: positions, normals, uvs, optional colours and indices.
// Game code edits the vertices freely and bumps the version (the recalculate* calls do it
// too); the renderer re-uploads a mesh whenever its version differs from what it holds.
// Triangles wind clockwise seen from their front side (the world is left-handed).
#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    // The box around this box after a transform (eight corners).
    Bounds transformed(const Mat4& m) const;
};

// A run of a mesh's triangles with bounds of its own (one building or road piece of a
// merged cell), so the renderer draws only the runs in view. The first `farCount` of its
// `count` indices are drawn from any distance, the rest (fine detail) only within the
// mesh's `detailDistance`.
struct MeshCluster {
    uint32_t first = 0, count = 0, farCount = 0;
    Bounds bounds;  // in the mesh's own space
};

class Mesh {
public:
    Mesh() = default;

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;    // one per vertex, or empty (drawn with derived normals)
    std::vector<Vec2> uvs;        // one per vertex, or empty (reads as 0,0)
    std::vector<Vec4> colours;    // one per vertex, or empty (reads as white)
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<MeshCluster> clusters;  // empty: drawn whole
    float detailDistance = 0.0f;         // metres; 0: clusters draw their detail from any distance

    // Angle-weighted normals per vertex: vertices shared by faces shade smoothly, split
    // vertices keep hard edges.
    void recalculateNormals();
    // The same normals for given arrays, without touching a mesh (the renderer lights a
    // mesh that has no normals with these).
    static void computeNormals(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                               std::vector<Vec3>& out);
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Call after editing the arrays by hand so the renderer uploads them again.
    void markChanged() { ++version_; }
    uint32_t version() const { return version_; }

    size_t triangleCount() const { return indices.size() / 3; }
    // False (with a warning) when arrays disagree in length, an index is out of range or a
    // cluster reaches past the indices or splits a triangle.
    bool validate(const char* what = "mesh") const;
    // Appends another mesh's triangles, moved by `m` (normals rotated accordingly).
    void append(const Mesh& other, const Mat4& m = Mat4(1.0f));

private:
    Bounds bounds_;
    uint32_t version_ = 1;
};

}  // namespace engine
