// The navigation module on real Recast/Detour: a mesh built from walkable triangles, read
// back from its bytes and refusing broken ones; agents that walk to their destinations,
// pass each other in a corridor, stand when stopped, wait off the mesh and join it once
// put on it; and the animation controller's gait, which freezes when it is disabled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Animator.h"

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::Vec3;

// Makes a level rectangle at height y as one polygon whose four corners run in order round the
// edge. The limits are given as x and z pairs, so rect(0, 0, 20, 4) is 20 long in x and 4 wide in
// z.
NavGeometry rect(float x0, float z0, float x1, float z1, float y = 0.0f) {
    NavGeometry g;
    g.addPolygon({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
    return g;
}

TEST(NavMesh, BuildsFromTrianglesOfEitherWindingAndAnswersWhereItIs) {
    // Listing the corners backwards turns the face's normal upside down. Both orders have to give
    // the same walkable area, so every check below runs for each.
    for (const bool flip : {false, true}) {
        NavGeometry g;
        const Vec3 a(0, 0, 0), b(10, 0, 0), c(10, 0, 10), d(0, 0, 10);
        if (flip) g.addPolygon({d, c, b, a});
        else g.addPolygon({a, b, c, d});
        std::string why;
        auto mesh = NavMesh::build(g, {}, &why);
        ASSERT_TRUE(mesh) << why;
        EXPECT_GT(mesh->polygonCount(), 0);
        EXPECT_TRUE(mesh->contains({5, 0, 5}));
        EXPECT_FALSE(mesh->contains({15, 0, 5})) << "beside the area";
        EXPECT_FALSE(mesh->contains({5, 3, 5})) << "well above it";
        EXPECT_FALSE(mesh->contains({0.1f, 0, 5})) << "the agent's radius is off the edges";
        Vec3 near;
        // The query point lies 2 past the edge at z = 10 and 1 above the ground, so the search
        // extents of 3 each way still reach the mesh.
        ASSERT_TRUE(mesh->nearestPoint({5, 1, 12}, {3, 3, 3}, near));
        // The ground ends at z = 10 and the mesh about an agent's radius of 0.3 before it, so the
        // answer should be near 9.7. The tolerance leaves room for the rounding of the mesh to its
        // cells.
        EXPECT_NEAR(near.z, 10.0f - 0.3f, 0.35f);
    }
}

TEST(NavMesh, ReadsBackItsOwnBytesAndRefusesBrokenOnes) {
    auto mesh = NavMesh::build(rect(0, 0, 20, 4), {});
    ASSERT_TRUE(mesh);
    auto again = NavMesh::fromData(mesh->data());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->polygonCount(), mesh->polygonCount());
    EXPECT_TRUE(again->contains({10, 0, 2}));

    std::vector<uint8_t> bytes = mesh->data();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    std::vector<uint8_t> wrongMagic = bytes;
    // Flipping every bit of the first byte makes it differ from the original whatever its value
    // was, while the length stays right.
    wrongMagic[0] ^= 0xff;
    // As long as the real data, so the refusal cannot rest on the size alone.
    std::vector<uint8_t> garbage(bytes.size(), 0x5a);
    for (const Case& c : {Case{"empty", {}}, Case{"truncated", truncated}, Case{"not ours", wrongMagic},
                          Case{"garbage", garbage}}) {
        std::string why;
        EXPECT_FALSE(NavMesh::fromData(c.bytes, &why)) << c.name;
        // A refusal must also give a reason, so callers can log why a mesh did not load.
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(NavMesh, RefusesGeometryItCannotUseAndSaysWhy) {
    NavGeometry nan = rect(0, 0, 10, 10);
    nan.vertices[0] = std::numeric_limits<float>::quiet_NaN();
    NavGeometry badIndex = rect(0, 0, 10, 10);
    // The index points far past the rectangle's own few vertices, and following it would read
    // outside the vertex array.
    badIndex.triangles[1] = 99;
    NavGeometry steep;
    // All four corners have z = 0, so the polygon stands upright in the x-y plane and has no slope
    // an agent could walk on.
    steep.addPolygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});  // a wall
    struct Case {
        const char* name;
        NavGeometry g;
    };
    // Each case fails for its own reason. The narrow strip, for example, is 0.4 wide, and taking a
    // radius of 0.3 off both sides leaves nothing to stand on.
    for (const Case& c : {Case{"nothing", {}}, Case{"not a number", nan}, Case{"missing vertex", badIndex},
                          Case{"too narrow", rect(0, 0, 10, 0.4f)}, Case{"a wall", steep},
                          Case{"far too large", rect(-1e9f, -1e9f, 1e9f, 1e9f)}}) {
        std::string why;
        EXPECT_FALSE(NavMesh::build(c.g, {}, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// A scene with a walkable area and agents, stepped by a real engine.
struct NavScene {
    engine::Engine eng;
    engine::Scene* scene = nullptr;
    // Owns the scene until the first run() hands it to the engine. The raw pointer in scene stays
    // good after that, because moving the unique_ptr does not move the Scene itself.
    std::unique_ptr<engine::Scene> pending = std::make_unique<engine::Scene>("nav");

    explicit NavScene(const NavGeometry& g) {
        std::string why;
        auto mesh = NavMesh::build(g, {}, &why);
        // An EXPECT rather than an ASSERT, since gtest's fatal checks return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(mesh) << why;
        pending->system<engine::NavWorld>().setMesh(std::move(mesh));
        scene = pending.get();
    }
    // Adds a walker at a position in the scene. The object has no parent, so its local position is
    // also its world position, and it is set before the NavAgent is added.
    engine::NavAgent& agent(const Vec3& at, float speed = 1.5f) {
        engine::Object& o = scene->createObject("Walker");
        o.transform().localPosition = at;
        auto& a = o.addComponent<engine::NavAgent>();
        a.setSpeed(speed);
        return a;
    }
    // Activates the scene on the first call and then advances simulated time. Later calls find
    // pending empty and only step on, so a test can split its run and look at the agents in
    // between.
    void run(double s) {
        if (pending) eng.scenes().setActive(std::move(pending));
        eng.runFor(s);
    }
    engine::NavWorld& nav() { return scene->system<engine::NavWorld>(); }
};

TEST(NavAgent, TwoWalkersPassEachOtherInACorridorAndBothArrive) {
    NavScene s(rect(0, 0, 30, 2.4f));
    engine::NavAgent& a = s.agent({1, 0, 1.2f});
    engine::NavAgent& b = s.agent({29, 0, 1.2f});
    a.setDestination({29, 0, 1.2f});
    b.setDestination({1, 0, 1.2f});
    float closest = 1e9f;
    // Quarter-second slices up to a limit of 40 simulated seconds. The 28 m walk takes about 19 s
    // at 1.5 m/s, which leaves time for stepping aside, and the loop ends early once both have
    // arrived.
    for (int i = 0; i < 40 * 4; ++i) {
        s.run(0.25);
        closest = std::min(closest, glm::length(a.transform().position() - b.transform().position()));
        if (a.reached() && b.reached()) break;
    }
    EXPECT_TRUE(a.reached());
    EXPECT_TRUE(b.reached());
    EXPECT_GT(closest, 0.45f) << "stepped round each other rather than through";
    // A forward x above 0.7 means facing within about 45 degrees of +X, the direction of its walk.
    EXPECT_GT(a.transform().forward().x, 0.7f) << "faces the way it walked";
}

TEST(NavAgent, ADestinationJustOffTheMeshIsReachedAtItsNearestWalkablePoint) {
    NavScene s(rect(0, 0, 10, 10));
    engine::NavAgent& a = s.agent({2, 0, 2});
    // The target is 1.5 past the edge, yet it is accepted and replaced by the closest point on the
    // mesh. That walk is a little over 8 m, about 5.5 s at the default speed, so the 8 s run
    // covers it.
    ASSERT_TRUE(a.setDestination({5, 0, 11.5f}));
    s.run(8.0);
    EXPECT_TRUE(a.reached());
    EXPECT_NEAR(a.transform().position().z, 9.5f, 0.3f) << "by the edge";
    EXPECT_FALSE(a.setDestination({std::nanf(""), 0, 0})) << "no destination that is not a number";
}

TEST(NavAgent, StopsWhenStoppedAndGoesOnWhenLetGo) {
    NavScene s(rect(0, 0, 40, 4));
    engine::NavAgent& a = s.agent({1, 0, 2});
    a.setDestination({39, 0, 2});
    s.run(2.0);
    const float walked = a.transform().position().x;
    // At 1.5 m/s two seconds cover up to 3 m from x = 1, so passing 3 leaves about a metre for
    // speeding up.
    EXPECT_GT(walked, 3.0f);
    a.setStopped(true);
    s.run(1.0);
    // The position is taken a second after the stop, so the braking distance does not count as
    // movement.
    const float stopped = a.transform().position().x;
    s.run(2.0);
    EXPECT_NEAR(a.transform().position().x, stopped, 0.01f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    a.setStopped(false);
    s.run(2.0);
    // No new destination is given: the old one outlives the stop and the agent resumes its walk by
    // itself.
    EXPECT_GT(a.transform().position().x, stopped + 2.0f);
}

TEST(NavAgent, AnAgentOffTheMeshWaitsWithOneWarningAndJoinsWhenPutOnIt) {
    // Declared before the scene so that it is already listening when the first steps log the
    // warning.
    engine::log::Capture capture;
    NavScene s(rect(0, 0, 10, 10));
    engine::NavAgent& a = s.agent({50, 0, 50});
    a.setDestination({5, 0, 5});
    s.run(2.0);
    EXPECT_FALSE(a.onMesh());
    EXPECT_NEAR(a.transform().position().x, 50.0f, 1e-4f) << "waits where it is";
    EXPECT_EQ(capture.count("stands off the walkable area"), 1u) << "said once, not every step";
    // Only the position changes. The destination given while the agent was off the mesh is still
    // held, and the 4.2 m to it take about 3 of the 6 seconds.
    a.transform().setPosition({2, 0, 2});
    s.run(6.0);
    EXPECT_TRUE(a.onMesh());
    EXPECT_TRUE(a.reached());
}

TEST(NavAgent, SwitchedOffAgentsLeaveTheCrowdAndAHundredAgentsAllJoin) {
    NavScene s(rect(0, 0, 60, 60));
    std::vector<engine::NavAgent*> all;
    // A grid of ten by ten, 5 apart, from 1 to 46 on both axes. Agent 37, for instance, stands at
    // x = 1 + 7 * 5 = 36 and z = 1 + 3 * 5 = 16.
    for (int i = 0; i < 100; ++i) all.push_back(&s.agent({1.0f + float(i % 10) * 5.0f, 0, 1.0f + float(i / 10) * 5.0f}));
    s.run(0.1);
    EXPECT_EQ(s.nav().activeAgentCount(), 100) << "the crowd grows past its first size";
    for (int i = 0; i < 40; ++i) all[size_t(i)]->object().setActive(false);
    s.run(0.1);
    EXPECT_EQ(s.nav().activeAgentCount(), 60);
    // Both counts have to drop: switching an object off takes its agent out of the crowd and out
    // of the world's own list.
    EXPECT_EQ(s.nav().agentCount(), 60u);
    all[0]->object().setActive(true);
    s.run(0.1);
    EXPECT_EQ(s.nav().activeAgentCount(), 61);
}

TEST(Animator, LimbsSwingWithSpeedWiderWhenRunningAndFreezeWhenDisabled) {
    engine::Engine eng;
    auto sc = std::make_unique<engine::Scene>("anim");
    engine::Object& person = sc->createObject("Person");
    engine::Object& leg = person.createChild("Leg");
    auto& anim = person.addComponent<engine::Animator>();
    // The leg turns about its X axis, by up to 20 degrees when walking and 50 when running, which
    // the bounds below bracket.
    anim.limbs = {engine::Animator::Limb{leg, {1, 0, 0}, 20.0f, 50.0f, 0.0f}};
    eng.scenes().setActive(std::move(sc));
    // Holds one speed and gait for 180 frames, three seconds, and returns the widest angle in
    // degrees the leg reached from its rest pose.
    auto swing = [&](float speed, bool run) {
        anim.setFloat("speed", speed);
        anim.setBool("Run", run);
        float widest = 0.0f;
        for (int i = 0; i < 180; ++i) {
            eng.frame(1.0f / 60.0f);
            widest = std::max(widest, glm::degrees(glm::angle(leg.transform().localRotation)));
        }
        return widest;
    };
    // Standing still is measured first, from the rest pose. After a walk, what was left of the
    // swing would count towards the widest angle.
    EXPECT_LT(swing(0.0f, false), 0.5f) << "stands still";
    const float walking = swing(1.4f, false);
    EXPECT_GT(walking, 15.0f);
    EXPECT_LT(walking, 21.0f);
    EXPECT_GT(swing(8.0f, true), 45.0f) << "running swings wider";
    anim.setEnabled(false);
    const engine::Quat frozen = leg.transform().localRotation;
    for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60.0f);
    // Compared exactly, without a tolerance: a disabled animator must not write to the limb at
    // all, not even to ease it back to rest.
    EXPECT_EQ(leg.transform().localRotation, frozen);
    // Parameters that were never set read as zero and false rather than failing.
    EXPECT_EQ(anim.getFloat("missing"), 0.0f);
    EXPECT_FALSE(anim.getBool("missing"));
}

}  // namespace
