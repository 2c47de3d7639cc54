/*
 * Checks that colliders give the physics world shapes of the right size and place, and that
 * unusable shape data is kept out of it. Each test first builds its objects in the fixture's scene
 * and then calls start(), so sizes, layers and mesh data are in place when the scene becomes
 * active. The outcome is read with downward rays through downHit(), or by letting bodies fall and
 * looking at where they end up.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

class ColliderTest : public PhysicsFixture {
protected:
    // Gives the height of the first surface within 100 m below a point. A miss returns -1e9, far
    // from any height used here, so it cannot pass for a hit.
    float downHit(const Vec3& from) {
        RaycastHit hit;
        return world().raycast(from, {0, -1, 0}, 100, hit) ? hit.point.y : -1e9f;
    }
};

TEST_F(ColliderTest, ShapesTakeTheObjectsScale) {
    Object& parent = scene->createObject("parent");
    parent.transform().localScale = {2, 3, 2};
    // The parent's scale multiplies the box's own: 3 * 2 = 6 tall, centred on y = 0, which puts
    // the top face at 3.
    Object& b = box("box", {0, 0, 0}, {1, 1, 1}, 0.0f, &parent);
    b.transform().localScale = {1, 2, 1};
    Object& s = scene->createObject("sphere");
    s.transform().localPosition = {10, 0, 0};
    s.transform().localScale = {1, 4, 1};
    s.addComponent<SphereCollider>().radius = 0.5f;  // the largest axis wins: radius 2
    start();
    EXPECT_NEAR(downHit({0, 50, 0}), 3.0f, 1e-3f);  // 1 × 3 × 2 tall
    EXPECT_NEAR(downHit({10, 50, 0}), 2.0f, 1e-2f);
}

TEST_F(ColliderTest, CapsuleStandsOnItsYAxis) {
    ground();
    Object& c = scene->createObject("capsule");
    c.transform().localPosition = {0, 3, 0};
    auto& cap = c.addComponent<CapsuleCollider>();
    cap.radius = 0.3f;
    cap.height = 1.8f;
    c.addComponent<RigidBody>().setMass(70.0f);
    start();
    steps(1);
    // The capsule is already falling after one step, so its top is measured from its current
    // position. The height of 1.8 includes the round ends, which leaves 0.9 above the centre.
    EXPECT_NEAR(downHit({0, 10, 0}) - c.transform().position().y, 0.9f, 0.02f);
    EXPECT_NEAR(downHit({0.35f, 10, 0}), 0.0f, 1e-3f) << "thin: a ray just beside it reaches the ground";
}

TEST_F(ColliderTest, StaticCollidersMoveOnlyWhenSynced) {
    Object& b = box("gate", {0, 0, 0}, {2, 2, 2});
    start();
    EXPECT_NEAR(downHit({0, 10, 0}), 1.0f, 1e-3f);
    b.transform().setPosition({0, 5, 0});
    steps(2);
    EXPECT_NEAR(downHit({0, 10, 0}), 1.0f, 1e-3f) << "static colliders do not track their Transform";
    // Moves the shape at once, without a physics step: the top is now 5 + 1 = 6.
    b.getComponent<BoxCollider>()->syncTransform();
    EXPECT_NEAR(downHit({0, 10, 0}), 6.0f, 1e-3f);
}

TEST_F(ColliderTest, HeightfieldMatchesItsSamples) {
    Object& o = scene->createObject("terrain");
    o.transform().localPosition = {-10, 2, -10};
    auto& hf = o.addComponent<HeightfieldCollider>();
    hf.width = 11;
    hf.depth = 21;
    hf.cellSize = 2.0f;
    // Heights are stored row by row with x running fastest. On a plane it does not matter which
    // way a cell is split into triangles, so the rays can be compared tightly.
    for (int z = 0; z < hf.depth; ++z)
        for (int x = 0; x < hf.width; ++x) hf.heights.push_back(0.2f * float(x) + 0.05f * float(z));  // a plane
    start();
    for (Vec3 p : {Vec3(-9, 0, -9), Vec3(0, 0, 0), Vec3(7.3f, 0, 25.1f)}) {
        // The field starts at its object's corner, so adding 10 turns world x and z into field
        // coordinates, and the object's own height of 2 goes on top. At the origin that is 2 + 0.2
        // * 5 + 0.05 * 5 = 3.25.
        float expected = 2.0f + hf.heightAt(p.x + 10, p.z + 10);
        EXPECT_NEAR(downHit({p.x, 50, p.z}), expected, 1e-3f) << p.x << "," << p.z;
    }
    EXPECT_NEAR(hf.heightAt(4.0f, 6.0f), 0.2f * 2 + 0.05f * 3, 1e-5f);
    EXPECT_EQ(downHit({-12, 50, 0}), -1e9f) << "nothing outside the grid";
}

TEST_F(ColliderTest, LayerMatrixLetsBodiesPassThrough) {
    ground().layer = 8;
    Object& b = box("ghost", {0, 2, 0}, {1, 1, 1}, 1.0f);
    b.layer = 9;
    world().setLayerCollision(8, 9, false);
    start();
    seconds(1.5);
    EXPECT_LT(b.transform().position().y, -2.0f);
    // The pair was set as (8, 9) and is asked for as (9, 8), since the matrix must be symmetric.
    EXPECT_FALSE(world().layersCollide(9, 8));
}

TEST_F(ColliderTest, BadShapeDataIsRefusedWithAWarning) {
    log::Capture cap;
    auto& mesh = scene->createObject("bad mesh").addComponent<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.indices = {0, 1, 7};
    auto& hf = scene->createObject("bad field").addComponent<HeightfieldCollider>();
    hf.width = 3;
    hf.depth = 3;
    // A 3 by 3 field needs 9 heights and gets 3.
    hf.heights = {1, 2, 3};
    auto& boxc = scene->createObject("flat box").addComponent<BoxCollider>();
    boxc.size = {1, 0, 1};
    Object& body = scene->createObject("moving mesh");
    body.addComponent<RigidBody>();
    auto& moving = body.addComponent<MeshCollider>();
    moving.vertices = mesh.vertices;
    // The triangle itself is valid here. What gets it refused is the RigidBody beside it, as mesh
    // colliders may only be static.
    moving.indices = {0, 1, 2};
    start();
    steps(3);
    EXPECT_FALSE(mesh.inWorld());
    EXPECT_FALSE(hf.inWorld());
    EXPECT_FALSE(boxc.inWorld());
    EXPECT_FALSE(moving.inWorld());
    EXPECT_TRUE(cap.contains("index past its vertices", "physics"));
    EXPECT_TRUE(cap.contains("width*depth heights", "physics"));
    EXPECT_TRUE(cap.contains("zero or invalid size", "physics"));
    EXPECT_TRUE(cap.contains("static only", "physics"));
}

TEST_F(ColliderTest, MeshGroundHoldsABox) {
    auto& mesh = scene->createObject("floor").addComponent<MeshCollider>();
    mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    // Both triangles are wound so that their normals point up, towards the crate.
    mesh.indices = {0, 2, 1, 1, 2, 3};
    Object& b = box("crate", {0, 2, 0}, {1, 1, 1}, 5.0f);
    start();
    seconds(2.0);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
}

}  // namespace
