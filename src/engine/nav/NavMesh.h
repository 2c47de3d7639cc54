#pragma once
// A walkable-area mesh for navigation agents: built once from the triangles a map marks
// as walkable (pavements, crossings, squares), or read back from the bytes of an earlier
// build. Answers "where is the nearest walkable point" and "is this point on the mesh".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {

namespace detail {
struct NavMeshImpl;
}

// Triangles in world space: xyz per vertex, three vertex indices per triangle. Any winding.
struct NavGeometry {
    std::vector<float> vertices;
    std::vector<int> triangles;

    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // A flat convex polygon, corners in order.
    void addPolygon(const std::vector<Vec3>& corners);
    size_t triangleCount() const { return triangles.size() / 3; }
};

struct NavBuildSettings {
    float cellSize = 0.3f;      // horizontal voxel, metres
    float cellHeight = 0.1f;    // vertical voxel, metres
    float agentHeight = 1.8f;
    float agentRadius = 0.3f;   // the walkable area is shrunk by this much from its edges
    float agentClimb = 0.35f;   // steps up to this height (a kerb) are walkable
    float maxSlope = 40.0f;     // degrees
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Empty (with a reason in `error`) when the geometry has nothing walkable or is too big.
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          std::string* error = nullptr);
    // Reads the bytes of data(); empty when they are not a mesh this build can use.
    static std::unique_ptr<NavMesh> fromData(std::vector<uint8_t> bytes, std::string* error = nullptr);
    const std::vector<uint8_t>& data() const;

    // Nearest point of the mesh within `extents` (half sizes of a box round p).
    bool nearestPoint(const Vec3& p, const Vec3& extents, Vec3& out) const;
    // Whether p lies on the mesh: within `horizontal` metres of it sideways and `vertical` up or down.
    bool contains(const Vec3& p, float horizontal = 0.05f, float vertical = 0.5f) const;
    int polygonCount() const;
    const NavBuildSettings& settings() const;

    // Module side (NavWorld's crowd).
    detail::NavMeshImpl& impl() const { return *impl_; }

private:
    NavMesh();
    std::unique_ptr<detail::NavMeshImpl> impl_;
};

}  // namespace engine
