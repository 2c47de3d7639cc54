// Merging still scenery into per-cell meshes: every triangle lands once, where it was in
// the world and facing the same way, each mesh whole in the cell of its centre, and what
// must stay live is left alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/StaticBatch.h"

using namespace engine;

namespace {

struct BatchScene {
    Scene scene{"batch"};
    Object& root = scene.createObject("Scenery");

    MeshRenderer& prop(const char* name, Vec3 pos, Vec3 scale = Vec3(1.0f), float yaw = 0.0f,
                       Material m = Material::opaque(Vec4(1.0f))) {
        Object& o = scene.createObject(name, &root);
        o.transform().localPosition = pos;
        o.transform().localScale = scale;
        o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
        return o.addComponent<MeshRenderer>(shapes::box({1.0f, 2.0f, 3.0f}), m);
    }
    std::vector<MeshRenderer*> batches() {
        Object* group = scene.find("Static Batches");
        std::vector<MeshRenderer*> out;
        if (group)
            for (MeshRenderer* r : group->getComponentsInChildren<MeshRenderer>()) out.push_back(r);
        return out;
    }
};

size_t triangles(const std::vector<MeshRenderer*>& rs) {
    size_t n = 0;
    for (MeshRenderer* r : rs) n += r->mesh()->triangleCount();
    return n;
}

// The outward face normal of triangle t, from its winding (clockwise from the front).
Vec3 faceNormal(const Mesh& m, size_t t, const Mat4& model) {
    const Vec3 a = Vec3(model * Vec4(m.vertices[m.indices[t]], 1.0f));
    const Vec3 b = Vec3(model * Vec4(m.vertices[m.indices[t + 1]], 1.0f));
    const Vec3 c = Vec3(model * Vec4(m.vertices[m.indices[t + 2]], 1.0f));
    return glm::normalize(glm::cross(b - a, c - a));
}

}  // namespace

TEST(StaticBatch, MergesPerCellAndMaterialKeepingEveryTriangleInPlace) {
    BatchScene s;
    // Two in one cell, one mirrored and turned in the next, one red in the first, and one
    // lying over the cell border that stays whole in the cell of its centre.
    MeshRenderer& a = s.prop("a", {5, 0, 5});
    MeshRenderer& b = s.prop("b", {20, 1, 8}, Vec3(2.0f, 1.0f, 0.5f), 30.0f);
    MeshRenderer& c = s.prop("c", {60, 0, 5}, Vec3(-1.0f, 1.0f, 1.0f), 70.0f);
    MeshRenderer& d = s.prop("d", {10, 0, 20}, Vec3(1.0f), 0.0f, Material::opaque(Vec4(1, 0, 0, 1)));
    d.object().addComponent<BoxCollider>();
    MeshRenderer& e = s.prop("e", {49.8f, 0, 5}, Vec3(4.0f, 1.0f, 1.0f));
    const size_t before = triangles({&a, &b, &c, &d, &e});

    const StaticBatchResult res = batchStatic(s.scene, {&s.root}, 50.0f);
    EXPECT_EQ(res.merged, 5);
    EXPECT_EQ(res.batches, 3) << "white x<50, white 50<=x<100, red";
    const auto batches = s.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(triangles(batches), before);
    for (MeshRenderer* r : {&a, &b, &c, &d, &e}) EXPECT_FALSE(r->enabled()) << r->object().name;
    EXPECT_TRUE(d.object().getComponent<BoxCollider>()->enabled()) << "only the renderer goes";

    // Each source's world triangles turn up in some batch with the same outward normal.
    for (MeshRenderer* src : {&a, &b, &c, &d, &e}) {
        const Mat4 model = src->transform().localToWorld();
        const Mesh& m = *src->mesh();
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 centre = Vec3(model * Vec4((m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] +
                                                   m.vertices[m.indices[t + 2]]) / 3.0f, 1.0f));
            // A mirroring transform turns the winding round: the renderer then flips its front face.
            const float side = glm::determinant(glm::mat3(model)) < 0.0f ? -1.0f : 1.0f;
            const Vec3 n = faceNormal(m, t, model) * side;
            bool found = false;
            for (MeshRenderer* bt : batches) {
                const Mesh& bm = *bt->mesh();
                if (!(bt->material().colour == src->material().colour)) continue;
                for (size_t u = 0; u + 2 < bm.indices.size() && !found; u += 3) {
                    const Vec3 bc = (bm.vertices[bm.indices[u]] + bm.vertices[bm.indices[u + 1]] +
                                     bm.vertices[bm.indices[u + 2]]) / 3.0f;
                    if (glm::length(bc - centre) > 1e-3f) continue;
                    const Vec3 bn = faceNormal(bm, u, Mat4(1.0f));
                    found = glm::dot(bn, n) > 0.999f;
                    // The shading normals turn with the transform, scaled or mirrored alike.
                    if (found) EXPECT_GT(glm::dot(bm.normals[bm.indices[u]], n), 0.999f) << src->object().name;
                }
            }
            EXPECT_TRUE(found) << src->object().name << " triangle " << t / 3;
        }
    }
}

TEST(StaticBatch, ShadowMeshesOfTheMembersMergeIntoTheCellsShadowMesh) {
    BatchScene s;
    // One cell: a building with a one-triangle shadow stand-in and a plain prop beside it;
    // a second cell of plain props only.
    MeshRenderer& building = s.prop("building", {5, 0, 5});
    auto standIn = std::make_shared<Mesh>();
    standIn->vertices = {{0, 0, 0}, {0, 9, 0}, {1, 0, 0}};
    standIn->indices = {0, 1, 2};
    building.setShadowMesh(standIn);
    MeshRenderer& prop = s.prop("prop", {8, 0, 5});
    s.prop("far", {70, 0, 5});
    batchStatic(s.scene, {&s.root}, 50.0f);
    const auto batches = s.batches();
    ASSERT_EQ(batches.size(), 2u);
    const MeshRenderer* near = batches[0]->mesh()->bounds().center().x < 50.0f ? batches[0] : batches[1];
    const MeshRenderer* far = near == batches[0] ? batches[1] : batches[0];
    ASSERT_TRUE(near->shadowMesh());
    // The stand-in's triangle and the whole plain prop cast; the building's own box does not.
    EXPECT_EQ(near->shadowMesh()->triangleCount(), 1 + prop.mesh()->triangleCount());
    EXPECT_EQ(near->mesh()->triangleCount(), building.mesh()->triangleCount() + prop.mesh()->triangleCount());
    // In world space, where the building stands.
    EXPECT_NEAR(near->shadowMesh()->bounds().max.y, 9.0f, 1e-4f);
    EXPECT_FALSE(far->shadowMesh()) << "without stand-ins a cell casts with its own mesh";
}

TEST(StaticBatch, MembersBecomeClustersTheRendererCanLeaveOut) {
    BatchScene s;
    // Small props share a cluster; a member with clusters of its own (a building with fine
    // detail after its body) keeps them, moved to where it stands and after what came before.
    s.prop("small a", {5, 0, 5});
    s.prop("small b", {15, 0, 5});
    MeshRenderer& building = s.prop("building", {30, 0, 5});
    auto own = std::make_shared<Mesh>(*building.mesh());
    const uint32_t n = uint32_t(own->indices.size());
    own->clusters = {{0, n, n - 6, own->bounds()}};
    own->detailDistance = 90.0f;
    building.setMesh(own);
    batchStatic(s.scene, {&s.root}, 100.0f);
    const auto batches = s.batches();
    ASSERT_EQ(batches.size(), 1u);
    const Mesh& m = *batches[0]->mesh();
    ASSERT_TRUE(m.validate());
    ASSERT_EQ(m.clusters.size(), 2u);
    const MeshCluster& small = m.clusters[0];
    EXPECT_EQ(small.first, 0u);
    EXPECT_EQ(small.count, 2 * n);
    EXPECT_EQ(small.farCount, small.count);
    EXPECT_NEAR(small.bounds.min.x, 4.5f, 1e-4f);
    EXPECT_NEAR(small.bounds.max.x, 15.5f, 1e-4f);
    const MeshCluster& b = m.clusters[1];
    EXPECT_EQ(b.first, 2 * n);
    EXPECT_EQ(b.count, n);
    EXPECT_EQ(b.farCount, n - 6);
    EXPECT_NEAR(b.bounds.center().x, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.detailDistance, 90.0f);
}

TEST(StaticBatch, LeavesWhatMustStayLiveAlone) {
    struct Case {
        const char* name;
        void (*make)(MeshRenderer&);
    };
    const Case cases[] = {
        {"disabled", [](MeshRenderer& r) { r.setEnabled(false); }},
        {"inactive object", [](MeshRenderer& r) { r.object().setActive(false); }},
        {"stand-ins", [](MeshRenderer& r) { r.setLods({{shapes::box(Vec3(1.0f)), 50.0f}}); }},
        {"glass", [](MeshRenderer& r) { r.material().colour.a = 0.5f; }},
        {"screen", [](MeshRenderer& r) { r.material().renderTexture = std::make_shared<RenderTexture>(8, 8); }},
        {"no mesh", [](MeshRenderer& r) { r.setMesh(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchScene s;
        s.prop("plain", {10, 0, 10});
        MeshRenderer& odd = s.prop("odd", {12, 0, 12});
        const bool wasEnabled = (c.make(odd), odd.enabled());
        const StaticBatchResult res = batchStatic(s.scene, {&s.root}, 100.0f);
        EXPECT_EQ(res.merged, 1);
        EXPECT_EQ(res.batches, 1);
        EXPECT_EQ(odd.enabled(), wasEnabled);
    }
}

TEST(StaticBatch, BadInputChangesNothing) {
    BatchScene s;
    MeshRenderer& a = s.prop("a", {0, 0, 0});
    log::Capture logs;
    EXPECT_EQ(batchStatic(s.scene, {&s.root}, 0.0f).batches, 0);
    EXPECT_TRUE(logs.contains("cell size", "render"));
    EXPECT_TRUE(a.enabled());
    // A mesh whose indices run past its vertices is left to draw (and warn) by itself.
    a.mesh()->indices.push_back(9999);
    a.mesh()->indices.push_back(0);
    a.mesh()->indices.push_back(1);
    EXPECT_EQ(batchStatic(s.scene, {&s.root}, 10.0f).merged, 0);
    EXPECT_TRUE(a.enabled());
    // A parent away from the origin would move the world-space batches: they go to the top.
    BatchScene t;
    t.prop("p", {0, 0, 0});
    t.root.transform().localPosition = {5, 0, 0};
    batchStatic(t.scene, {&t.root}, 10.0f, &t.root);
    ASSERT_NE(t.scene.find("Static Batches"), nullptr);
    EXPECT_EQ(t.scene.find("Static Batches")->parent(), nullptr);
}
