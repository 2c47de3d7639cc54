// The test ground: solid at y = 0 everywhere on it, detailed only near the viewer.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "models/ModelTestSupport.h"
#include "scenes/models/GroundDetail.h"
#include "scenes/models/TestGround.h"

namespace {

using engine::Vec3;
using namespace scenes;

TEST(TestGround, IsSolidAtZeroOverItsWholeArea) {
    modeltest::ModelScene world;
    buildTestGround(world.scene());
    // Running makes the scene active and steps the physics before the rays are cast.
    world.run(0.1);
    auto& physics = world.scene().system<engine::PhysicsWorld>();
    // Points inside cells, on chunk seams and near the far corners; none on a crate.
    for (Vec3 at : {Vec3(0.5f, 0, 3.0f), Vec3(200.0f, 0, 0.0f), Vec3(-998.0f, 0, 998.0f), Vec3(997.0f, 0, -999.0f),
                    Vec3(3.0f, 0, 250.0f)}) {
        engine::RaycastHit hit;
        // The ray starts half a metre up and reaches 4.5 m below zero, so a misplaced surface is
        // still hit and the height check reports it.
        ASSERT_TRUE(physics.raycast(at + Vec3(0, 0.5f, 0), {0, -1, 0}, 5.0f, hit)) << at.x << "," << at.z;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_GT(hit.normal.y, 0.99f);
    }
    engine::RaycastHit off;
    EXPECT_FALSE(physics.raycast({1010.0f, 0.5f, 0.0f}, {0, -1, 0}, 5.0f, off)) << "the ground ends at its edge";
}

TEST(TestGround, ShowsTheCheckerOnlyNearTheViewer) {
    modeltest::ModelScene world;
    engine::Object& ground = buildTestGround(world.scene());
    auto* detail = ground.getComponent<GroundDetail>();
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->chunks.size(), 100u);

    // The chunk bounds are two-dimensional, with world z stored in y. Including the minimum but
    // not the maximum gives a point on a seam to one chunk only.
    auto meshAt = [&](float x, float z) -> const engine::Mesh* {
        for (auto& c : detail->chunks)
            if (x >= c.min.x && x < c.max.x && z >= c.min.y && z < c.max.y) return c.renderer->mesh().get();
        return nullptr;
    };
    auto fineAt = [&](float x, float z) {
        for (auto& c : detail->chunks)
            if (x >= c.min.x && x < c.max.x && z >= c.min.y && z < c.max.y) return c.fine.get();
        return static_cast<engine::Mesh*>(nullptr);
    };
    // Rules out null first, since two null meshes would compare as equal.
    ASSERT_NE(fineAt(0, 0), nullptr);
    EXPECT_EQ(meshAt(10, 10), fineAt(10, 10)) << "built for a viewer at the start";
    EXPECT_NE(meshAt(900, 900), fineAt(900, 900));

    // Calling refresh directly moves the viewer without running the scene. Both directions are
    // then checked: the far corner turns fine and the start turns coarse.
    detail->refresh({900.0f, 1.5f, 900.0f});
    EXPECT_EQ(meshAt(900, 900), fineAt(900, 900));
    EXPECT_NE(meshAt(10, 10), fineAt(10, 10));
    // The far version is far cheaper.
    EXPECT_LT(meshAt(10, 10)->triangleCount() * 10, fineAt(10, 10)->triangleCount());
}

TEST(TestGround, BadOptionsFallBackToTheDefaults) {
    // The capture must exist before the ground is built to catch the message logged on the way.
    engine::log::Capture logs;
    modeltest::ModelScene world;
    TestGroundOptions bad;
    bad.cell = 0.0f;
    engine::Object& ground = buildTestGround(world.scene(), bad);
    EXPECT_TRUE(logs.contains("test ground", "models"));
    // A zero cell size gives the same 100 chunks as the default options do above.
    EXPECT_EQ(ground.getComponent<GroundDetail>()->chunks.size(), 100u);
}

}  // namespace
