#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

using namespace engine;

namespace {

// A cube of 8 shared corners, clockwise seen from outside.
Mesh sharedCube() {
    Mesh m;
    for (int i = 0; i < 8; ++i) m.vertices.emplace_back((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
    // Corner index bits: x=1, y=2, z=4. Each face bottom-left, top-left, top-right, bottom-right from outside.
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {5, 7, 6, 4}, {4, 6, 2, 0}, {1, 3, 7, 5}, {2, 6, 7, 3}, {4, 0, 1, 5}};
    for (auto& f : faces) m.indices.insert(m.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return m;
}

Vec3 faceNormal(const Mesh& m, size_t t) {
    const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
    return glm::cross(b - a, c - a);
}

}  // namespace

TEST(Mesh, SharedCornersGetSmoothNormalsPointingOut) {
    Mesh m = sharedCube();
    const uint32_t before = m.version();
    m.recalculateNormals();
    EXPECT_NE(m.version(), before);
    ASSERT_EQ(m.normals.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const Vec3 expected = glm::normalize(m.vertices[i]);
        EXPECT_NEAR(glm::dot(m.normals[i], expected), 1.0f, 1e-5f) << "corner " << i;
    }
}

TEST(Mesh, SplitVerticesKeepHardFaceNormals) {
    auto box = shapes::box(Vec3(2.0f, 1.0f, 4.0f));
    const auto authored = box->normals;
    box->recalculateNormals();
    ASSERT_EQ(box->normals.size(), authored.size());
    for (size_t i = 0; i < authored.size(); ++i) EXPECT_NEAR(glm::dot(box->normals[i], authored[i]), 1.0f, 1e-5f) << i;
}

TEST(Mesh, NormalsFollowEditedVertices) {
    // A flat quad facing up, then one corner lifted: the shared corners tilt, and the
    // upload version changes so the renderer sends the new data.
    auto quad = shapes::plane(2.0f, 2.0f);
    quad->recalculateNormals();
    for (auto& n : quad->normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    const uint32_t v = quad->version();
    quad->vertices[0].y = 1.0f;
    quad->recalculateNormals();
    EXPECT_GT(quad->version(), v);
    EXPECT_LT(quad->normals[0].y, 0.99f);
    EXPECT_GT(quad->normals[0].y, 0.0f);
}

TEST(Mesh, DegenerateTrianglesAndBadIndicesDoNotProduceNaN) {
    Mesh m;
    m.vertices = {Vec3(0), Vec3(0), Vec3(0), Vec3(1, 0, 0)};
    m.indices = {0, 1, 2, 0, 1, 9};
    m.recalculateNormals();
    for (auto& n : m.normals) EXPECT_FALSE(glm::any(glm::isnan(n)));
    log::Capture cap;
    EXPECT_FALSE(m.validate("bad mesh"));
    EXPECT_TRUE(cap.contains("out of range", "render"));
}

TEST(Mesh, ValidateCatchesMismatchedArrays) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"normals", [](Mesh& m) { m.normals.pop_back(); }, "normal count"},
        {"uvs", [](Mesh& m) { m.uvs.push_back(Vec2(0)); }, "uv count"},
        {"colours", [](Mesh& m) { m.colours.assign(3, Vec4(1)); }, "colour count"},
        {"indices", [](Mesh& m) { m.indices.push_back(0); }, "multiple of three"},
    };
    for (const Case& c : cases) {
        auto m = shapes::box(Vec3(1.0f));
        EXPECT_TRUE(m->validate());
        c.spoil(*m);
        log::Capture cap;
        EXPECT_FALSE(m->validate()) << c.name;
        EXPECT_TRUE(cap.contains(c.message)) << c.name;
    }
}

TEST(Mesh, BoundsOfVerticesAndOfTransformedBox) {
    Mesh m;
    m.vertices = {Vec3(-1, 2, 3), Vec3(4, -5, 0), Vec3(0, 0, 7)};
    m.recalculateBounds();
    EXPECT_EQ(m.bounds().min, Vec3(-1, -5, 0));
    EXPECT_EQ(m.bounds().max, Vec3(4, 2, 7));

    // A 90 degree yaw swaps the X and Z extents.
    const Mat4 yaw = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 1, 0));
    Bounds b = shapes::box(Vec3(2, 1, 6))->bounds().transformed(glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) * yaw);
    EXPECT_NEAR(b.size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center().x, 10.0f, 1e-4f);

    Mesh empty;
    empty.recalculateBounds();
    EXPECT_EQ(empty.bounds().size(), Vec3(0.0f));
}

// Every built shape must wind clockwise from outside: the face normal by the winding agrees
// with the authored vertex normals and points away from the centre. A wrong winding shows
// as a shape that is culled from the front and visible only from inside.
TEST(MeshShapes, WindClockwiseFromOutsideWithMatchingNormals) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        bool closed;
    };
    const Case cases[] = {
        {"box", shapes::box(Vec3(1, 2, 3)), true},
        {"sphere", shapes::sphere(1.5f, 12, 8), true},
        {"cylinder", shapes::cylinder(0.5f, 2.0f, 10), true},
        {"plane", shapes::plane(3, 4), false},
        {"quad", shapes::quad(3, 4), false},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_TRUE(m.validate(c.name));
        ASSERT_EQ(m.normals.size(), m.vertices.size()) << c.name;
        int checked = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 f = faceNormal(m, t);
            if (glm::length(f) < 1e-6f) continue;  // pole slivers of the sphere
            const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            EXPECT_GT(glm::dot(f, n), 0.0f) << c.name << " triangle " << t / 3;
            if (c.closed) {
                const Vec3 centre = (m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] + m.vertices[m.indices[t + 2]]) / 3.0f;
                EXPECT_GT(glm::dot(f, centre), 0.0f) << c.name << " triangle " << t / 3 << " faces inwards";
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << c.name;
    }
    // Facing conventions the models rely on.
    EXPECT_GT(shapes::plane(1, 1)->normals[0].y, 0.99f);
    EXPECT_LT(shapes::quad(1, 1)->normals[0].z, -0.99f);
}

TEST(Mesh, AppendMovesVerticesAndKeepsWindingUnderMirroring) {
    Mesh combined;
    combined.append(*shapes::box(Vec3(1.0f)), glm::translate(Mat4(1.0f), Vec3(5, 0, 0)));
    // A mirrored copy (negative X scale): triangles must still wind clockwise from outside.
    combined.append(*shapes::box(Vec3(1.0f)), glm::scale(glm::translate(Mat4(1.0f), Vec3(-5, 0, 0)), Vec3(-1, 1, 1)));
    ASSERT_TRUE(combined.validate());
    EXPECT_EQ(combined.vertices.size(), 48u);
    EXPECT_NEAR(combined.bounds().min.x, -5.5f, 1e-5f);
    EXPECT_NEAR(combined.bounds().max.x, 5.5f, 1e-5f);
    for (size_t t = 0; t < combined.indices.size(); t += 3) {
        const Vec3 a = combined.vertices[combined.indices[t]];
        const Vec3 centre = Vec3(a.x > 0 ? 5.0f : -5.0f, 0, 0);
        const Vec3 mid = (a + combined.vertices[combined.indices[t + 1]] + combined.vertices[combined.indices[t + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(faceNormal(combined, t), mid - centre), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(glm::dot(combined.normals[combined.indices[t]], mid - centre), 0.0f) << "normal of triangle " << t / 3;
    }
}
