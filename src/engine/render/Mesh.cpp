/*
 * Derives and checks the data that goes with a mesh's raw arrays: vertex normals, the bounding
 * box, index sanity and merged geometry. The arrays are public and nothing here watches them, so
 * normals and bounds match the vertices only after the matching recalculate call. Both of those
 * calls also raise version_. Merging goes through append, which ends by refreshing the bounds
 * itself, while validate only reads.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// The box starts inside out, so the first corner sets both ends. The three bits of i choose min or
// max per axis: i = 5 (binary 101) takes max.x, min.y, max.z. A rotated box grows: a unit cube
// turned 45 degrees about Y comes out about 1.41 wide.
Bounds Bounds::transformed(const Mat4& m) const {
    Bounds out;
    out.min = Vec3(std::numeric_limits<float>::max());
    out.max = Vec3(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        // The w result is dropped without a divide, so m must be affine, not a projection.
        Vec3 w = Vec3(m * Vec4(c, 1.0f));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

void Mesh::recalculateNormals() {
    computeNormals(vertices, indices, normals);
    ++version_;
}

void Mesh::computeNormals(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                          std::vector<Vec3>& normals) {
    normals.assign(vertices.size(), Vec3(0.0f));
    const size_t n = vertices.size();
    auto cornerAngle = [](const Vec3& at, const Vec3& p, const Vec3& q) {
        const Vec3 u = p - at, v = q - at;
        const float lu = glm::length(u), lv = glm::length(v);
        // An edge this short has no usable direction. A zero weight leaves the corner out instead
        // of dividing by almost nothing.
        if (lu < 1e-12f || lv < 1e-12f) return 0.0f;
        // Rounding can push the cosine just past 1, where acos would return NaN; hence the clamp.
        return std::acos(glm::clamp(glm::dot(u, v) / (lu * lv), -1.0f, 1.0f));
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The arrays may not have been validated, so a triangle with a bad index is left out
        // rather than read out of bounds.
        if (a >= n || b >= n || c >= n) continue;
        // Clockwise front faces in a left-handed world: this cross product points out of
        // the front. Weighting by the corner angle keeps the result independent of how a
        // face was split into triangles.
        Vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        const float len = glm::length(face);
        if (len < 1e-12f) continue;
        face /= len;
        // On a flat square cut along a diagonal, a corner in both triangles gets 45 + 45 degrees
        // and a corner in one gets 90, so all four weigh the same.
        normals[a] += face * cornerAngle(vertices[a], vertices[b], vertices[c]);
        normals[b] += face * cornerAngle(vertices[b], vertices[c], vertices[a]);
        normals[c] += face * cornerAngle(vertices[c], vertices[a], vertices[b]);
    }
    for (auto& nrm : normals) {
        float len = glm::length(nrm);
        // Vertices that no usable face touches, or whose faces cancel out, have no direction to
        // normalise and point up.
        nrm = len > 1e-12f ? nrm / len : Vec3(0, 1, 0);
    }
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
    } else {
        // Starting from a real vertex keeps the origin out of the box when the mesh lies away from
        // it.
        bounds_.min = bounds_.max = vertices[0];
        for (const auto& v : vertices) {
            bounds_.min = glm::min(bounds_.min, v);
            bounds_.max = glm::max(bounds_.max, v);
        }
    }
    ++version_;
}

bool Mesh::validate(const char* what) const {
    const size_t n = vertices.size();
    auto bad = [&](const std::string& why) {
        log::warn("render", std::string(what) + ": " + why);
        return false;
    };
    if (!normals.empty() && normals.size() != n) return bad("normal count differs from vertex count");
    if (!uvs.empty() && uvs.size() != n) return bad("uv count differs from vertex count");
    if (!colours.empty() && colours.size() != n) return bad("colour count differs from vertex count");
    if (indices.size() % 3 != 0) return bad("index count is not a multiple of three");
    for (uint32_t i : indices)
        if (i >= n) return bad("index " + std::to_string(i) + " is out of range (" + std::to_string(n) + " vertices)");
    // The sum is widened to 64 bits because in 32 bits a first of 4294967295 plus a count of 3
    // would wrap to 2 and pass.
    for (const MeshCluster& c : clusters)
        if (c.first % 3 || c.count % 3 || c.farCount % 3 || c.farCount > c.count ||
            uint64_t(c.first) + c.count > indices.size())
            return bad("a cluster of indices " + std::to_string(c.first) + "+" + std::to_string(c.count) +
                       " does not fit the " + std::to_string(indices.size()) + " indices");
    return true;
}

void Mesh::append(const Mesh& other, const Mat4& m) {
    const uint32_t base = uint32_t(vertices.size());
    const size_t before = vertices.size();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // which m itself would not. It needs a matrix that can be inverted, so no axis may be scaled
    // to zero.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Keep the optional arrays consistent: fill the side that lacks them with defaults.
    auto fill = [&](auto& dst, const auto& src, auto def) {
        if (dst.empty() && src.empty()) return;
        // Pads our own vertices first. If 4 vertices without uvs take in 3 with them, uvs grows to
        // 4 defaults here and the loop below pushes the other 3. If the other side lacks them, the
        // next line pads its share and the loop pushes none.
        dst.resize(before, def);
        if (src.empty()) dst.resize(before + other.vertices.size(), def);
    };
    fill(normals, other.normals, Vec3(0, 1, 0));
    fill(uvs, other.uvs, Vec2(0.0f));
    fill(colours, other.colours, Vec4(1.0f));
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vec3(m * Vec4(other.vertices[i], 1.0f)));
        if (!other.normals.empty()) normals.push_back(glm::normalize(nm * other.normals[i]));
        if (!other.uvs.empty()) uvs.push_back(other.uvs[i]);
        if (!other.colours.empty()) colours.push_back(other.colours[i]);
    }
    // A mirroring transform turns clockwise triangles anticlockwise; swap two corners back.
    const bool flips = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        uint32_t a = other.indices[t], b = other.indices[t + 1], c = other.indices[t + 2];
        indices.push_back(base + a);
        indices.push_back(base + (flips ? c : b));
        indices.push_back(base + (flips ? b : c));
    }
    recalculateBounds();
}

}  // namespace engine
