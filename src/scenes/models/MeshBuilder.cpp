/*
 * Collects vertices, colours and triangle indices in one growing mesh, which finish() hands over
 * and replaces with an empty one. The flat shapes and boxes go through flatPolygon(), which gives
 * them corners of their own, while revolveX() and loft() share vertices between neighbouring
 * faces. Winding is settled per triangle in triangle(), by a vote in loft(), and by the sign of
 * the transform's determinant in the append() methods. The current colour is stamped on each
 * vertex as vertex() adds it, so setColour() has to come before the shape it is meant for.
 */
#include "scenes/models/MeshBuilder.h"

#include <cmath>

namespace scenes {

using engine::Vec2;
using engine::Vec3;

// Vertices and colours grow together so that one index serves both arrays; code that pushes to one
// must push to the other. The returned index stays valid until finish(), as nothing here removes
// vertices.
uint32_t MeshBuilder::vertex(const Vec3& p) {
    mesh_.vertices.push_back(p);
    mesh_.colours.push_back(colour_);
    return uint32_t(mesh_.vertices.size() - 1);
}

// The cross product gives the side the corners face as listed. For (0,0,0), (1,0,0), (0,0,1) it is
// (0,-1,0), so with `outward` up the dot product is -1 and b and c change places. Only the sign
// matters, so `outward` needs no unit length; at exactly zero the given order stays.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const auto& v = mesh_.vertices;
    const Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Splits along the a-c diagonal, so the corners must be listed in order round the edge. Each half
// picks its own winding.
void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
}

void MeshBuilder::flatPolygon(const std::vector<Vec3>& corners, const Vec3& outward) {
    if (corners.size() < 3) return;
    const uint32_t first = vertex(corners[0]);
    for (size_t i = 1; i < corners.size(); ++i) vertex(corners[i]);
    // The fan relies on the corners having been added one after another: four corners give (0,1,2)
    // and (0,2,3), counted from `first`.
    for (uint32_t i = 1; i + 1 < uint32_t(corners.size()); ++i) triangle(first, first + i, first + i + 1, outward);
}

// The corners are transformed before the faces are wound, and outward is measured from the
// transformed centre, so a mirroring `m` still leaves the faces pointing out. Six separate faces
// make 24 vertices and 12 triangles.
void MeshBuilder::box(const Vec3& centre, const Vec3& size, const engine::Mat4& m) {
    const Vec3 h = size * 0.5f;
    auto at = [&](float x, float y, float z) { return Vec3(m * engine::Vec4(centre + Vec3(x, y, z) * h, 1.0f)); };
    const Vec3 mc = Vec3(m * engine::Vec4(centre, 1.0f));
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        const Vec3 mid = (a + b + c + d) * 0.25f;
        flatQuad(a, b, c, d, mid - mc);
    };
    face(at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), at(1, -1, -1));
    face(at(-1, -1, 1), at(-1, 1, 1), at(1, 1, 1), at(1, -1, 1));
    face(at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1));
    face(at(1, -1, -1), at(1, -1, 1), at(1, 1, 1), at(1, 1, -1));
    face(at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1));
    face(at(-1, 1, -1), at(1, 1, -1), at(1, 1, 1), at(-1, 1, 1));
}

// Mismatched input is refused before the first vertex is added, so a rejected call leaves the mesh
// as it was.
void MeshBuilder::loft(const std::vector<std::vector<Vec3>>& rings, const std::vector<Vec3>& axisPoints) {
    if (rings.size() < 2 || rings.size() != axisPoints.size()) return;
    const size_t n = rings[0].size();
    for (const auto& ring : rings)
        if (ring.size() != n) return;
    const uint32_t base = uint32_t(mesh_.vertices.size());
    for (const auto& ring : rings)
        for (const Vec3& p : ring) vertex(p);
    // The rings run the same way round, so one winding fits the whole tube; the faces vote
    // for it by whether they look away from their axis. Going by each face's own vote would
    // turn a fold in the surface (the cockpit's inner walls) the wrong way.
    auto at = [&](size_t r, size_t i) { return base + uint32_t(r * n + i); };
    float vote = 0.0f;
    const auto& v = mesh_.vertices;
    for (size_t r = 1; r < rings.size(); ++r) {
        const Vec3 axis = (axisPoints[r] + axisPoints[r - 1]) * 0.5f;
        for (size_t i = 0; i < n; ++i) {
            // The last point of a ring joins back to the first, so callers must not repeat the
            // first point at the end.
            const size_t j = (i + 1) % n;
            const Vec3 a = v[at(r - 1, i)], b = v[at(r - 1, j)], c = v[at(r, j)], d = v[at(r, i)];
            const Vec3 normal = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
            // Each face counts as one vote whatever its area, so a few large faces can't outweigh
            // many small ones.
            vote += glm::dot(normal, (a + b + c + d) * 0.25f - axis) > 0.0f ? 1.0f : -1.0f;
        }
    }
    for (size_t r = 1; r < rings.size(); ++r)
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            uint32_t a = at(r - 1, i), b = at(r - 1, j), c = at(r, j), d = at(r, i);
            // Swapping b and d reverses both triangles of the face while keeping the a-c diagonal.
            if (vote < 0.0f) std::swap(b, d);
            mesh_.indices.insert(mesh_.indices.end(), {a, b, c, a, c, d});
        }
}

// The ring's points are added again rather than shared with a loft, which keeps the rim a hard
// edge. The fan runs from the average of the points, giving n + 1 vertices and n triangles.
void MeshBuilder::cap(const std::vector<Vec3>& ring, const Vec3& outward) {
    if (ring.size() < 3) return;
    Vec3 centre(0.0f);
    for (const Vec3& p : ring) centre += p;
    centre /= float(ring.size());
    const uint32_t c = vertex(centre);
    const uint32_t first = vertex(ring[0]);
    for (size_t i = 1; i < ring.size(); ++i) vertex(ring[i]);
    const uint32_t n = uint32_t(ring.size());
    for (uint32_t i = 0; i < n; ++i) triangle(c, first + i, first + (i + 1) % n, outward);
}

// Vertices are laid out one profile copy per segment, so point k of segment s is at base + s *
// rows + k. The last segment connects to segment 0 again, leaving no doubled seam.
void MeshBuilder::revolveX(const std::vector<Vec2>& profile, const Vec2& inside, int segments) {
    if (profile.size() < 2 || segments < 3) return;
    auto at = [](const Vec2& rx, float theta) { return Vec3(rx.y, rx.x * std::cos(theta), rx.x * std::sin(theta)); };
    const uint32_t base = uint32_t(mesh_.vertices.size());
    const uint32_t rows = uint32_t(profile.size());
    for (int s = 0; s < segments; ++s) {
        const float theta = 2.0f * float(M_PI) * float(s) / float(segments);
        for (const Vec2& p : profile) vertex(at(p, theta));
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t s0 = base + uint32_t(s) * rows;
        const uint32_t s1 = base + uint32_t((s + 1) % segments) * rows;
        const float thetaMid = 2.0f * float(M_PI) * (float(s) + 0.5f) / float(segments);
        for (uint32_t k = 0; k + 1 < rows; ++k) {
            // A repeated profile point marks a crease: no band between the copies.
            if (glm::length(profile[k + 1] - profile[k]) < 1e-6f) continue;
            const Vec2 mid = (profile[k] + profile[k + 1]) * 0.5f;
            // Both points are taken at the middle angle of the segment, so the direction also
            // suits inner walls: a band at radius 0.30 with `inside` at radius 0.35 and the same x
            // gets a direction towards the axis.
            const Vec3 outward = at(mid, thetaMid) - at(inside, thetaMid);
            quad(s0 + k, s1 + k, s1 + k + 1, s0 + k + 1, outward);
        }
    }
}

// Keeps the colours stored in `other`; this builder's current colour plays no part. `other` must
// be a different builder, because the loop reads its size while this mesh grows.
void MeshBuilder::append(const MeshBuilder& other, const engine::Mat4& m) {
    const uint32_t base = uint32_t(mesh_.vertices.size());
    for (size_t i = 0; i < other.mesh_.vertices.size(); ++i) {
        mesh_.vertices.push_back(Vec3(m * engine::Vec4(other.mesh_.vertices[i], 1.0f)));
        mesh_.colours.push_back(other.mesh_.colours[i]);
    }
    // A mirroring transform flips every triangle; keep them facing out.
    const bool flips = glm::determinant(engine::Mat4(m)) < 0.0f;
    for (size_t t = 0; t + 2 < other.mesh_.indices.size(); t += 3) {
        const uint32_t a = base + other.mesh_.indices[t];
        uint32_t b = base + other.mesh_.indices[t + 1];
        uint32_t c = base + other.mesh_.indices[t + 2];
        if (flips) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
}

// Vertices without a colour count as white, so they take `tint` itself. Only positions, colours
// and indices are copied; normals come from finish().
void MeshBuilder::append(const engine::Mesh& other, const engine::Mat4& m, const Vec4& tint, bool inside) {
    const uint32_t base = uint32_t(mesh_.vertices.size());
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        mesh_.vertices.push_back(Vec3(m * engine::Vec4(other.vertices[i], 1.0f)));
        mesh_.colours.push_back((i < other.colours.size() ? other.colours[i] : Vec4(1.0f)) * tint);
    }
    // Mirroring and `inside` each reverse the faces, so together they cancel and the order stays.
    const bool flips = (glm::determinant(engine::Mat4(m)) < 0.0f) != inside;
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        uint32_t b = base + other.indices[t + 1], c = base + other.indices[t + 2];
        if (flips) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {base + other.indices[t], b, c});
    }
}

// The builder can be used again afterwards and starts empty, but the current colour carries over.
std::shared_ptr<engine::Mesh> MeshBuilder::finish() {
    auto m = std::make_shared<engine::Mesh>(std::move(mesh_));
    mesh_ = engine::Mesh();
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

}  // namespace scenes
