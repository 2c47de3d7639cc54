/*
 * Builds simple meshes from formulas, writing positions, normals, uvs and indices side by side so
 * the arrays stay equal in length. Flat shapes are assembled from separate quads, while the sphere
 * and the cylinder's side are grids whose neighbouring faces share vertices. Normals are written
 * directly instead of being derived from the triangles, so winding and normal must be kept in
 * agreement by hand. The blob shadow puts one of these planes on a child object, with a texture
 * built once.
 */
#include "engine/render/MeshShapes.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace engine::shapes {

namespace {

// Adds a quad a-b-c-d given clockwise seen from its front.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Read before the pushes, so it is the index of corner a. Each quad gets four vertices of its
    // own, which keeps the edges between faces hard.
    const uint32_t base = uint32_t(m.vertices.size());
    for (const Vec3& v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    // Both triangles share the diagonal a-c. With base 4 this adds 4, 5, 6 and 4, 6, 7.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Last step of every builder: a new mesh has a zero-sized box until its bounds are calculated from
// the vertices.
std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m) {
    m->recalculateBounds();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    // Each face: corners bottom-left, top-left, top-right, bottom-right as seen from outside.
    addQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});  // back (-Z)
    // Seen from +Z, the viewer's left is +X, so this face starts at h.x where the back face starts
    // at -h.x.
    addQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});      // front (+Z)
    addQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0}); // left
    addQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});      // right
    addQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});      // top
    addQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0}); // bottom
    return finish(m);
}

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume, so smaller, zero or negative
    // requests are raised.
    segments = segments < 3 ? 3 : segments;
    rings = rings < 2 ? 2 : rings;
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        const float phi = float(M_PI) * float(r) / float(rings);  // 0 at the top
        // One column more than there are segments: the last repeats the first one's position but
        // has u = 1 instead of 0, so the texture does not run backwards across the seam. The
        // defaults of 16 and 10 give 17 * 11 = 187 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * float(M_PI) * float(s) / float(segments);
            Vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.emplace_back(float(s) / float(segments), float(r) / float(rings));
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on one ring, c and d lie below them on the next. With 16
            // segments, r = 1 and s = 2 give 19, 20, 36 and 37. At the poles one ring shrinks to a
            // point, so one triangle of each pair there has practically no area.
            uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            // Theta grows clockwise seen from above, so a-c-b winds clockwise from outside.
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return finish(m);
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
    segments = segments < 3 ? 3 : segments;
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2.0f * float(M_PI) * float(s) / float(segments);
        Vec3 n(std::sin(theta), 0.0f, std::cos(theta));
        // Top and bottom vertices alternate, top on even indices and bottom on odd ones. The side
        // indices below rely on this: s = 1 joins 2, 3, 4 and 5.
        m->vertices.push_back(n * radius + Vec3(0, h, 0));
        m->vertices.push_back(n * radius - Vec3(0, h, 0));
        m->normals.insert(m->normals.end(), {n, n});
        m->uvs.insert(m->uvs.end(), {Vec2(float(s) / float(segments), 0), Vec2(float(s) / float(segments), 1)});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        uint32_t top = s * 2, bot = top + 1, top2 = top + 2, bot2 = top + 3;
        m->indices.insert(m->indices.end(), {top, bot, top2, top2, bot, bot2});
    }
    // The caps repeat the rim positions with vertices of their own, since sharing the side's would
    // give them its outward normals and round off the edge.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const Vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        const uint32_t centre = uint32_t(m->vertices.size());
        m->vertices.emplace_back(0, y, 0);
        m->normals.push_back(n);
        m->uvs.emplace_back(0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * float(M_PI) * float(s) / float(segments);
            m->vertices.emplace_back(std::sin(theta) * radius, y, std::cos(theta) * radius);
            m->normals.push_back(n);
            m->uvs.emplace_back(0.5f + 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta));
        }
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            // The 1 skips the centre vertex. The rim holds segments + 1 vertices, so b exists for
            // the last slice too.
            uint32_t a = centre + 1 + s, b = a + 1;
            if (cap == 0) m->indices.insert(m->indices.end(), {centre, a, b});
            else m->indices.insert(m->indices.end(), {centre, b, a});
        }
    }
    return finish(m);
}

std::shared_ptr<Mesh> plane(float width, float length) {
    auto m = std::make_shared<Mesh>();
    const float x = width * 0.5f, z = length * 0.5f;
    // Corners run clockwise seen from above, matching the +Y normal; v grows with z.
    addQuad(*m, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, 1, 0});
    return finish(m);
}

std::shared_ptr<Mesh> quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    const float x = width * 0.5f, y = height * 0.5f;
    addQuad(*m, {-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0, -1});
    return finish(m);
}

MeshRenderer& addBlobShadow(Object& parent, float width, float length, float opacity, float height) {
    // A soft radial falloff baked into a small texture, shared by every shadow.
    static const std::shared_ptr<Texture> blob = [] {
        // Runs on the first call only; later shadows reuse the same texture through the shared
        // pointer.
        auto t = std::make_shared<Texture>();
        t->width = t->height = 32;
        t->repeat = false;
        t->rgba.resize(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Samples texel centres on a -1 to 1 scale: x = 0 gives about -0.97 and x = 31
                // about 0.97, so the blob is symmetric.
                float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Fully opaque up to d = 0.55, then fading evenly to nothing at d = 1: d = 0.775
                // gives 0.5. The corners lie beyond 1 and stay clear, which makes the square look
                // round.
                float a = glm::clamp((1.0f - d) / 0.45f, 0.0f, 1.0f);
                uint8_t* p = &t->rgba[size_t(y * 32 + x) * 4];
                p[0] = p[1] = p[2] = 0;
                p[3] = uint8_t(a * 255.0f);
            }
        return t;
    }();
    Object& o = parent.createChild("Shadow");
    o.transform().localPosition = Vec3(0.0f, height, 0.0f);
    Material mat;
    mat.colour = Vec4(0.0f, 0.0f, 0.0f, opacity);
    mat.unlit = true;
    mat.transparent = true;
    mat.depthOffset = 1.0f;
    mat.texture = blob;
    mat.shadowStandIn = true;
    return o.addComponent<MeshRenderer>(plane(width, length), mat);
}

}  // namespace engine::shapes
