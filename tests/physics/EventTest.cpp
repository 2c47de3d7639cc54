/*
 * Checks which trigger and collision callbacks reach which objects, on which steps and with what
 * contents. Tests that look at callbacks attach an EventLog, start the scene, step it and then
 * compare the counts and step numbers recorded on each side. The others watch positions or
 * raycasts while objects are switched off and on. Zones and gliders come from the fixture's
 * helpers, and the last test builds an engine of its own for each pass.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "physics/EventLog.h"
#include "physics/PhysicsFixture.h"

using namespace engine;
using physics_test::EventLog;
using physics_test::PhysicsFixture;

namespace {

class EventTest : public PhysicsFixture {
protected:
    // A static trigger zone, 4 m wide along X, centred at the origin.
    Object& zone() {
        Object& z = box("zone", {0, 0, 0}, {4, 4, 4});
        // Set before start(), so the box enters the world as a trigger from the first step.
        z.getComponent<BoxCollider>()->isTrigger = true;
        z.addComponent<EventLog>();
        return z;
    }
    // A gravity-free ball gliding along +X at `speed`.
    Object& glider(float x, float speed) {
        Object& o = scene->createObject("glider");
        o.transform().localPosition = {x, 0, 0};
        o.addComponent<SphereCollider>().radius = 0.5f;
        auto& rb = o.addComponent<RigidBody>();
        rb.setUseGravity(false);
        rb.setVelocity({speed, 0, 0});
        o.addComponent<EventLog>();
        return o;
    }
};

TEST_F(EventTest, TriggerEnterStayExitOncePerPairWithStayEveryStep) {
    Object& z = zone();
    // The overlap lasts from x = -2.5 to 2.5: the 4 m of the zone plus the ball's diameter of 1.
    Object& g = glider(-5, 5.0f);  // crosses the 5 m of overlap in about a second
    start();
    seconds(3.0);
    for (Object* o : {&z, &g}) {
        auto& log = *o->getComponent<EventLog>();
        ASSERT_EQ(log.count("triggerEnter"), 1u) << o->name;
        ASSERT_EQ(log.count("triggerExit"), 1u) << o->name;
        uint64_t enter = log.first("triggerEnter")->step, exit = log.first("triggerExit")->step;
        // Stay on every step after the entering one until the exit, and never outside.
        EXPECT_EQ(log.count("triggerStay"), exit - enter - 1) << o->name;
        // Enter and exit steps are not stays, so the first stay is due one step after the enter,
        // and each one after that exactly one step later.
        uint64_t expect = enter + 1;
        for (auto& e : log.entries) {
            if (e.what != "triggerStay") continue;
            EXPECT_EQ(e.step, expect++) << o->name;
        }
        // 5 m at 5 m/s and 0.02 s a step make 50 steps, give or take two for where the ball stands
        // when a step falls.
        EXPECT_NEAR(double(exit - enter), 5.0 / (5.0 * 0.02), 2.0);
        EXPECT_EQ(log.count("collisionEnter"), 0u) << "a trigger never collides";
    }
    EXPECT_EQ(z.getComponent<EventLog>()->first("triggerEnter")->other, g.getComponent<SphereCollider>());
    EXPECT_GT(g.transform().position().x, 5.0f) << "triggers do not block";
}

TEST_F(EventTest, ABodyAsleepInsideAZoneStillStaysEveryStep) {
    Object& z = zone();
    ground();
    // Starts resting on the ground, whose top is at y = 0, so it soon falls asleep well inside the
    // zone.
    Object& b = box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    start();
    seconds(6.0);
    ASSERT_TRUE(b.getComponent<RigidBody>()->isSleeping()) << "the point of the test";
    auto& log = *z.getComponent<EventLog>();
    // Counted once the crate is asleep, so the ten stays that follow can only come from a sleeping
    // body.
    size_t stays = log.count("triggerStay");
    steps(10);
    EXPECT_EQ(log.count("triggerStay"), stays + 10);
    EXPECT_EQ(log.count("triggerExit"), 0u);
}

TEST_F(EventTest, DestroyingAnObjectInsideATriggerRaisesItsExit) {
    Object& z = zone();
    // With no speed and no gravity the ball stays in the zone, so the exit can only come from
    // destroying it.
    Object& g = glider(0, 0.0f);
    start();
    steps(5);
    auto& log = *z.getComponent<EventLog>();
    ASSERT_EQ(log.count("triggerEnter"), 1u);
    g.destroy();
    // Gives the exit a few steps to arrive. The reference g must not be used after destroy().
    steps(3);
    EXPECT_EQ(log.count("triggerExit"), 1u);
    size_t stays = log.count("triggerStay");
    steps(3);
    EXPECT_EQ(log.count("triggerStay"), stays) << "no events about a destroyed object";
}

TEST_F(EventTest, SwitchingOffLeavesTheWorldAndSwitchingOnComesBack) {
    Object& z = zone();
    Object& g = glider(0, 0.0f);
    Object& floor = box("floor", {0, -10, 0}, {10, 1, 10});
    start();
    steps(3);
    RaycastHit hit;
    // The ray runs down at z = 3, beside the zone, which ends at z = 2, and meets the floor's top
    // at y = -9.5.
    ASSERT_TRUE(world().raycast({0, 0, 3}, {0, -1, 0}, 20, hit));
    floor.setActive(false);
    EXPECT_FALSE(world().raycast({0, 0, 3}, {0, -1, 0}, 20, hit)) << "a switched-off collider is out at once";
    g.setActive(false);
    // Checked with no step in between: switching the object off raises the exit at once.
    EXPECT_EQ(z.getComponent<EventLog>()->count("triggerExit"), 1u);
    floor.setActive(true);
    g.setActive(true);
    EXPECT_TRUE(world().raycast({0, 0, 3}, {0, -1, 0}, 20, hit));
    steps(2);
    // The first enter came before the switch-off. Coming back counts as a new meeting and not as a
    // continued stay.
    EXPECT_EQ(z.getComponent<EventLog>()->count("triggerEnter"), 2u) << "back in the world, back in the zone";
}

TEST_F(EventTest, DisabledBodyDoesNotFallAndFallsAgainWhenEnabled) {
    Object& b = box("box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    start();
    steps(1);
    b.setActive(false);
    seconds(1.0);
    // Only the single step before the switch-off let it fall, a few millimetres at most.
    EXPECT_NEAR(b.transform().position().y, 5.0f, 0.01f);
    b.setActive(true);
    seconds(0.5);
    // Half a second of free fall is about 1.2 m, from 5 down to roughly 3.8.
    EXPECT_LT(b.transform().position().y, 4.0f);
}

TEST_F(EventTest, CollisionCarriesNormalsAndRelativeVelocityFromEachSide) {
    Object& g = ground();
    g.addComponent<EventLog>();
    Object& b = box("box", {0, 5.5f, 0}, {1, 1, 1}, 1.0f);  // falls 5 m: hits at about 9.9 m/s
    b.addComponent<EventLog>();
    start();
    seconds(2.0);
    // These point into the logs' entries and stay valid because no more steps are run below.
    const auto* onBox = b.getComponent<EventLog>()->first("collisionEnter");
    const auto* onGround = g.getComponent<EventLog>()->first("collisionEnter");
    ASSERT_TRUE(onBox && onGround);
    EXPECT_EQ(b.getComponent<EventLog>()->count("collisionEnter"), 1u);
    ASSERT_FALSE(onBox->collision.contacts.empty());
    EXPECT_GT(onBox->collision.contacts[0].normal.y, 0.99f) << "pushes the box up, away from the ground";
    EXPECT_LT(onGround->collision.contacts[0].normal.y, -0.99f);
    // Relative velocity is the other side's minus one's own: 0 - (-9.9) = 9.9 for the box and -9.9
    // - 0 for the ground.
    EXPECT_NEAR(onBox->collision.relativeVelocity.y, 9.9f, 0.6f) << "the ground approaches the box";
    EXPECT_NEAR(onGround->collision.relativeVelocity.y, -9.9f, 0.6f);
    EXPECT_EQ(onBox->collision.collider, g.getComponent<BoxCollider>());
    // The ground has a collider but no RigidBody, so the box is given a null body for it.
    EXPECT_EQ(onBox->collision.rigidbody, nullptr);
    EXPECT_EQ(onGround->collision.rigidbody, b.getComponent<RigidBody>());
    // The fall takes about one of the two seconds, which leaves close to 50 steps of resting
    // contact.
    EXPECT_GT(b.getComponent<EventLog>()->count("collisionStay"), 40u) << "resting contact stays";
    EXPECT_EQ(b.getComponent<EventLog>()->count("collisionExit"), 0u);
}

TEST_F(EventTest, ChildColliderEventsReachTheBodysObjectToo) {
    ground();
    Object& root = scene->createObject("car");
    root.transform().localPosition = {0, 2, 0};
    // The body sits on the root and the only shape on its child. Both objects must hear of the
    // landing once, and the root's event must still name the child's collider.
    root.addComponent<RigidBody>();
    root.addComponent<EventLog>();
    Object& shell = root.createChild("shell");
    shell.addComponent<BoxCollider>();
    shell.addComponent<EventLog>();
    start();
    seconds(1.5);
    EXPECT_EQ(root.getComponent<EventLog>()->count("collisionEnter"), 1u);
    EXPECT_EQ(shell.getComponent<EventLog>()->count("collisionEnter"), 1u);
    EXPECT_EQ(root.getComponent<EventLog>()->first("collisionEnter")->collision.thisCollider,
              shell.getComponent<BoxCollider>());
}

TEST_F(EventTest, TriggerRidingOnABodyFollowsItAndIgnoresItsOwnBody) {
    Object& z = zone();
    // Moved before start(), because a static collider does not follow its Transform afterwards.
    // The zone now spans x = 18 to 22.
    z.transform().localPosition = {20, 0, 0};
    Object& g = glider(0, 10.0f);
    Object& halo = g.createChild("halo");
    auto& s = halo.addComponent<SphereCollider>();
    s.radius = 2.0f;
    s.isTrigger = true;
    halo.addComponent<EventLog>();
    start();
    seconds(1.0);
    auto& log = *halo.getComponent<EventLog>();
    // After a second the ball is at x = 10 and the halo reaches 12, still short of the zone, so an
    // enter here could only come from the ball inside the halo.
    EXPECT_EQ(log.count("triggerEnter"), 0u) << "never meets its own body";
    seconds(1.5);
    // The halo meets the zone while the ball is between x = 16 and 24. By 2.5 s it is at 25, so it
    // has passed through once.
    EXPECT_EQ(log.count("triggerEnter"), 1u) << "carried into the zone by its body";
}

// A kinematic trigger on a moving-only layer, swept over a static wall and a resting body:
// it hears the body and not the wall; on an ordinary layer it hears both.
TEST_F(EventTest, AMovingOnlyLayerMeetsBodiesButNotStaticColliders) {
    constexpr int Watch = 20;
    for (const bool movingOnly : {true, false}) {
        SCOPED_TRACE(movingOnly ? "moving only" : "ordinary layer");
        // A new engine and scene for each pass, so the layer setting and the events of one pass
        // cannot leak into the other.
        engine::Engine engine2;
        auto sc = std::make_unique<engine::Scene>("moving only");
        engine::Scene& scn = *sc;
        scn.system<engine::PhysicsWorld>().setMovingOnly(Watch, movingOnly);
        Object& wall = scn.createObject("wall");
        wall.transform().localPosition = {0, 1, 6};
        wall.addComponent<engine::BoxCollider>().size = {4, 2, 0.5f};
        Object& crate = scn.createObject("crate");
        crate.transform().localPosition = {0, 1, 12};
        crate.addComponent<engine::BoxCollider>().size = {1, 1, 1};
        auto& crateBody = crate.addComponent<engine::RigidBody>();
        // Without gravity the crate keeps its place in the watcher's path, as there is no ground
        // under it.
        crateBody.setUseGravity(false);
        Object& watch = scn.createObject("watch");
        watch.layer = Watch;
        auto& body = watch.addComponent<engine::RigidBody>();
        // Kinematic, so the watcher goes where its Transform is put and no force moves it.
        body.setKinematic(true);
        auto& s = watch.addComponent<SphereCollider>();
        s.radius = 1.0f;
        s.isTrigger = true;
        auto& log = watch.addComponent<EventLog>();
        engine2.scenes().setActive(std::move(sc));
        // Sweeps z from 0 to 14.75. With a radius of 1 the sphere overlaps the wall from 4.75 to
        // 7.25 and the crate from 10.5 to 13.5. A frame is shorter than a physics step, so some
        // frames take none, but the overlaps are far longer than the movement between two steps.
        for (int f = 0; f < 60; ++f) {
            watch.transform().setPosition({0, 1, 0.25f * float(f)});
            engine2.frame(1.0f / 60.0f);
        }
        EXPECT_TRUE(scn.system<engine::PhysicsWorld>().movingOnly(Watch) == movingOnly);
        size_t wallHits = 0, crateHits = 0;
        // Whatever is not the wall counts as the crate, so an unexpected meeting would also fail
        // the check for exactly one.
        for (const auto& e : log.entries)
            if (e.what == "triggerEnter") (&e.other->object() == &wall ? wallHits : crateHits) += 1;
        EXPECT_EQ(crateHits, 1u);
        EXPECT_EQ(wallHits, movingOnly ? 0u : 1u);
    }
}

}  // namespace
