/*
 * Checks the physics world's raycasts, sphere casts and overlap queries against boxes at known
 * places. The tests build the boxes, call start() and query straight away without stepping, so
 * nothing has moved from where it was put. The filter cases share one parameterised test, in which
 * the distance of the hit tells which wall was accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/SphereCollider.h"
#include "physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

class QueryTest : public PhysicsFixture {};

// Walls across the +Z axis at z = 5, 10, 15; a ray from the origin meets the first one
// that its mask and trigger flag accept.
struct RayCase {
    const char* name;
    int firstLayer;
    bool firstTrigger;
    uint32_t mask;
    bool hitTriggers;
    // 5 means the first wall was hit, 10 that it was skipped and the second one stopped the ray.
    float expectedDistance;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes, so it has to stay in the same namespace as RayCase.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastFilterTest : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastFilterTest, HitsTheFirstAcceptedCollider) {
    const RayCase& c = GetParam();
    // Walls are 1 thick and centred half a metre further on, which puts their near faces at
    // exactly 5 and 10.
    Object& w1 = box("wall 1", {0, 0, 5.5f}, {4, 4, 1});
    w1.layer = c.firstLayer;
    w1.getComponent<BoxCollider>()->isTrigger = c.firstTrigger;
    // Left solid and on its default layer in every case, so there is something to hit when the
    // first wall is filtered out.
    box("wall 2", {0, 0, 10.5f}, {4, 4, 1});
    start();
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, c.mask, c.hitTriggers)) << c.name;
    EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.point.z, c.expectedDistance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RaycastFilterTest,
    ::testing::Values(RayCase{"plain wall", 0, false, layers::DefaultCastMask, false, 5.0f},
                      RayCase{"ignore-raycast layer is skipped", layers::IgnoreRaycast, false, layers::DefaultCastMask,
                              false, 10.0f},
                      RayCase{"unless the mask asks for it", layers::IgnoreRaycast, false, layers::All, false, 5.0f},
                      RayCase{"layer outside the mask", 7, false, layers::All & ~layers::bit(7), false, 10.0f},
                      RayCase{"triggers are skipped", 0, true, layers::DefaultCastMask, false, 10.0f},
                      RayCase{"unless asked", 0, true, layers::DefaultCastMask, true, 5.0f}));

TEST_F(QueryTest, RaycastStopsAtMaxDistanceAndReportsTheBody) {
    Object& b = box("crate", {0, 0, 5.5f}, {1, 1, 1}, 3.0f);
    b.getComponent<RigidBody>()->setUseGravity(false);
    start();
    RaycastHit hit;
    // The crate's near face is at z = 5, so 4.9 falls just short of it and 5.1 just reaches. A
    // miss must leave the hit without a collider.
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}, 4.9f, hit));
    EXPECT_EQ(hit.collider, nullptr);
    ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 2}, 5.1f, hit)) << "direction need not be unit length";
    EXPECT_EQ(hit.collider, b.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, b.getComponent<RigidBody>());
}

TEST_F(QueryTest, SphereCastReturnsTheFirstHitAndSphereCastAllEveryOne) {
    // Three posts along +Z; the middle one is off the axis by more than a ray but less
    // than the sphere's radius.
    Object& a = box("a", {0, 0, 5}, {1, 1, 1});
    // The post's near side is at x = 1.2 - 0.5 = 0.7, clear of a ray on the axis but within a
    // sphere of radius 1.
    Object& b = box("b", {1.2f, 0, 10}, {1, 1, 1});
    Object& c = box("c", {0, 0, 15}, {1, 1, 1});
    start();
    RaycastHit ray;
    // Starts at z = 7, behind the first post, so only the offset one stands between the ray and
    // the last.
    ASSERT_TRUE(world().raycast({0, 0, 7}, {0, 0, 1}, 100, ray));
    EXPECT_EQ(&ray.collider->object(), &c) << "a ray misses the offset post";

    RaycastHit first;
    ASSERT_TRUE(world().sphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, 100, first));
    EXPECT_EQ(&first.collider->object(), &a);
    // The distance is how far the centre travels: the face at 4.5 less the radius of 1.
    EXPECT_NEAR(first.distance, 3.5f, 0.05f);  // sphere surface meets the face at z = 4.5

    // Results must come nearest first, as the checks below rely on the order.
    auto all = world().sphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(&all[0].collider->object(), &a);
    EXPECT_EQ(&all[1].collider->object(), &b);
    EXPECT_EQ(&all[2].collider->object(), &c);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_LT(all[1].distance, all[2].distance);
    // After 2 m the front of the sphere is at z = 3, short of the first face at 4.5.
    EXPECT_TRUE(world().sphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, 2.0f).empty());
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesIt) {
    Object& near = box("near", {2, 0, 0}, {1, 1, 1});
    Object& far = box("far", {6, 0, 0}, {1, 1, 1});
    Object& hidden = box("hidden", {-2, 0, 0}, {1, 1, 1});
    hidden.layer = 5;
    Object& zone = box("zone", {0, 2, 0}, {1, 1, 1});
    // Its lower face is at y = 1.5, within the radius, so only the trigger flag decides whether it
    // is found.
    zone.getComponent<BoxCollider>()->isTrigger = true;
    (void)near;
    (void)far;
    start();
    // Sorted by name, so the comparison does not depend on the order in which the overlap reports
    // its colliders.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->object().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(names(world().overlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"hidden", "near"}));
    EXPECT_EQ(names(world().overlapSphere({0, 0, 0}, 2.0f, layers::All & ~layers::bit(5))),
              (std::vector<std::string>{"near"}));
    EXPECT_EQ(names(world().overlapSphere({0, 0, 0}, 2.0f, layers::All, true)),
              (std::vector<std::string>{"hidden", "near", "zone"}));
    // The nearest faces are 1.5 from the centre, so a radius of 1 touches nothing.
    EXPECT_TRUE(world().overlapSphere({0, 0, 0}, 1.0f).empty());
}

TEST_F(QueryTest, BadCastArgumentsAreRefused) {
    // Stands in the path of the casts, so a false below means the arguments were refused and not
    // that there was nothing to hit.
    box("wall", {0, 0, 5}, {4, 4, 1});
    start();
    RaycastHit hit;
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 0}, 10, hit));
    EXPECT_FALSE(world().raycast({NAN, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_FALSE(world().sphereCast({0, 0, 0}, -1.0f, {0, 0, 1}, 10, hit));
    EXPECT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}, INFINITY, hit)) << "an endless ray is fine";
}

}  // namespace
