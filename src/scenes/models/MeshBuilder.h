#pragma once
// Assembles low-poly meshes for the procedural models: vertices with colours, triangles
// and quads that orient themselves to face a given outward direction (so callers never
// juggle winding), surfaces of revolution and lofts. finish() adds normals and bounds.
#include <memory>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/Mesh.h"

namespace scenes {

class MeshBuilder {
public:
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;
    using Vec4 = engine::Vec4;

    // Colour given to the vertices added from now on (white by default: the material's
    // colour shows unchanged).
    void setColour(const Vec4& c) { colour_ = c; }

    uint32_t vertex(const Vec3& p);
    // One triangle of shared vertices, wound so its front faces along `outward`.
    void triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward);
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward);
    // A flat polygon (convex, corners in order) with vertices of its own: hard edges.
    void flatPolygon(const std::vector<Vec3>& corners, const Vec3& outward);
    void flatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
        flatPolygon({a, b, c, d}, outward);
    }
    // Axis-aligned box around `centre` (flat faces), then moved by `m`.
    void box(const Vec3& centre, const Vec3& size, const engine::Mat4& m = engine::Mat4(1.0f));

    // Rings of points joined into a smooth tube; ring i and i+1 must have the same count.
    // Each ring is closed. Faces are turned away from `axisPoint(i)` of their ring where
    // most of them can be; folds in the surface keep the same winding.
    void loft(const std::vector<std::vector<Vec3>>& rings, const std::vector<Vec3>& axisPoints);
    // Closes a ring with a flat fan facing `outward`.
    void cap(const std::vector<Vec3>& ring, const Vec3& outward);

    // Revolves a profile of (radius, x) points about the X axis: smooth, `segments` around.
    // Faces turn away from the profile point `inside` (radius, x).
    void revolveX(const std::vector<Vec2>& profile, const Vec2& inside, int segments);

    // Appends another builder's geometry moved by `m`.
    void append(const MeshBuilder& other, const engine::Mat4& m);
    // Appends a finished mesh moved by `m`, its vertex colours multiplied by `tint` (how
    // parts of one material but several colours share a mesh); `inside` turns its faces
    // round, for the inner side of a thin panel.
    void append(const engine::Mesh& other, const engine::Mat4& m, const Vec4& tint, bool inside = false);

    bool empty() const { return mesh_.indices.empty(); }
    size_t indexCount() const { return mesh_.indices.size(); }
    std::shared_ptr<engine::Mesh> finish();

private:
    engine::Mesh mesh_;
    Vec4 colour_{1.0f};
};

}  // namespace scenes
