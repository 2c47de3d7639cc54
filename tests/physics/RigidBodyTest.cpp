/*
 * Drives rigid bodies through a stepped physics world and checks falling and resting, the four
 * force modes, centre of mass, teleporting, kinematic pushing, compound colliders and rejected
 * input. Each test builds its objects, calls start(), advances time with steps() or seconds(), and
 * reads back the Transform and the RigidBody. The force cases go through a small component, so the
 * force is added from within fixedUpdate.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

class RigidBodyTest : public PhysicsFixture {};

TEST_F(RigidBodyTest, BoxFallsOntoGroundAndRests) {
    ground();
    Object& b = box("box", {0, 3, 0}, {1, 1, 1}, 10.0f);
    start();
    // Half a second of free fall covers about 1.2 m, from y = 3 to roughly 1.8: past the 2.5 limit
    // but still above the resting height of 0.5.
    seconds(0.5);
    EXPECT_LT(b.transform().position().y, 2.5f) << "the box should be falling";
    seconds(3.0);
    auto* rb = b.getComponent<RigidBody>();
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    float y = b.transform().position().y;
    seconds(1.0);
    EXPECT_NEAR(b.transform().position().y, y, 0.005f) << "a resting box stays put";
}

// A force acts for the one step it was added in; impulses and velocity changes at once.
struct ForceCase {
    ForceMode mode;
    float amount;
    float expectedDv;  // for a 2 kg body and a 0.02 s step
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << "mode " << int(c.mode) << " amount " << c.amount; }

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// Adds its force once, in the first fixedUpdate it receives. The flag drops before the call, so
// later steps add nothing and any further speed change comes from the body itself.
class Pusher : public Component {
public:
    ForceMode mode = ForceMode::Force;
    float amount = 0.0f;
    bool once = true;
    void fixedUpdate() override {
        if (!once) return;
        once = false;
        getComponent<RigidBody>()->addForce({amount, 0, 0}, mode);
    }
};

TEST_P(ForceModeTest, ChangesVelocityByTheModesRule) {
    const ForceCase& c = GetParam();
    Object& b = box("body", {0, 10, 0}, {1, 1, 1}, 2.0f);
    b.getComponent<RigidBody>()->setUseGravity(false);
    auto& p = b.addComponent<Pusher>();
    p.mode = c.mode;
    p.amount = c.amount;
    start();
    steps(1);
    EXPECT_NEAR(b.getComponent<RigidBody>()->velocity().x, c.expectedDv, 1e-3f);
    // A force that carried on would keep adding speed: the Force case would read 6 m/s after six
    // steps instead of 1.
    steps(5);
    EXPECT_NEAR(b.getComponent<RigidBody>()->velocity().x, c.expectedDv, 1e-3f) << "no force outlives its step";
}

// Force and Impulse divide by the 2 kg mass, Force and Acceleration scale with the 0.02 s step:
// the results are 1, 2, 1.5 and 3 m/s.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 100.0f, 100.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 100.0f, 100.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 3.0f, 1.5f},
                                           ForceCase{ForceMode::VelocityChange, 3.0f, 3.0f}));

TEST_F(RigidBodyTest, ForceAwayFromCentreOfMassSpinsTheBody) {
    Object& b = box("body", {0, 10, 0}, {2, 1, 1}, 4.0f);
    auto* rb = b.getComponent<RigidBody>();
    rb->setUseGravity(false);
    start();
    steps(1);
    // 100 N·s on 4 kg gives 25 m/s at once, so no step is needed before the checks. The arm (1, 0,
    // 0) crossed with the impulse is (0, -100, 0), hence the negative spin.
    rb->addForceAtPosition({0, 0, 100}, b.transform().position() + Vec3(1, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 25.0f, 1e-3f);
    // Pushed forwards on its right side, the body turns left: anticlockwise from above.
    EXPECT_LT(rb->angularVelocity().y, -1.0f);
}

TEST_F(RigidBodyTest, CentreOfMassMovesTheBodyPointNotTheObject) {
    Object& b = box("body", {1, 5, 2}, {1, 1, 1}, 1.0f);
    auto* rb = b.getComponent<RigidBody>();
    rb->setUseGravity(false);
    start();
    steps(1);
    EXPECT_NEAR(glm::length(rb->centerOfMass()), 0.0f, 1e-5f) << "defaults to the box centre";
    rb->setCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - Vec3(1, 4.5f, 2)), 0.0f, 1e-4f);
    steps(3);
    EXPECT_NEAR(glm::length(b.transform().position() - Vec3(1, 5, 2)), 0.0f, 1e-4f);
}

TEST_F(RigidBodyTest, MovingTheTransformTeleportsADynamicBody) {
    ground();
    Object& b = box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    start();
    seconds(0.5);
    b.transform().setPosition({20, 0.5f, 5});
    steps(2);
    EXPECT_NEAR(b.transform().position().x, 20.0f, 0.01f);
    EXPECT_NEAR(b.transform().position().z, 5.0f, 0.01f);
    RaycastHit hit;
    // The Transform alone could look right while the collider stayed behind. The ray meets the
    // box's top at y = 1 first, which shows that the physics shape moved too.
    ASSERT_TRUE(world().raycast({20, 5, 5}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.rigidbody, b.getComponent<RigidBody>());
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    ground();
    Object& pusher = box("pusher", {-3, 0.6f, 0}, {1, 1, 1}, 50.0f);
    pusher.getComponent<RigidBody>()->setKinematic(true);
    Object& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    start();
    // 150 moves of 0.04 m add up to 6 m, from x = -3 to 3. The pusher's underside is at y = 0.1,
    // so it does not scrape along the ground.
    for (int i = 0; i < 150; ++i) {
        pusher.transform().translate({0.04f, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-3f) << "kinematic bodies obey their Transform";
    EXPECT_GT(crate.transform().position().x, 2.0f) << "and push dynamic ones out of the way";
}

TEST_F(RigidBodyTest, ChildCollidersJoinTheBodyAsOneCompound) {
    ground();
    Object& root = scene->createObject("dumbbell");
    root.transform().localPosition = {0, 3, 0};
    // The root has no collider of its own; the body gets its shape from the two child spheres,
    // whose 0.3 radius sets the resting height.
    root.addComponent<RigidBody>().setMass(2.0f);
    for (float x : {-1.0f, 1.0f}) {
        Object& end = root.createChild("end");
        end.transform().localPosition = {x, 0, 0};
        end.addComponent<SphereCollider>().radius = 0.3f;
    }
    start();
    seconds(3.0);
    // Resting on both spheres, level, with the centre of mass between them.
    EXPECT_NEAR(root.transform().position().y, 0.3f, 0.03f);
    EXPECT_NEAR(root.getComponent<RigidBody>()->worldCenterOfMass().x, root.transform().position().x, 1e-3f);
    EXPECT_NEAR(glm::dot(root.transform().right(), Vec3(0, 1, 0)), 0.0f, 0.02f);
}

TEST_F(RigidBodyTest, BadInputIsLoggedAndIgnored) {
    Object& b = box("body", {0, 10, 0}, {1, 1, 1}, 1.0f);
    auto* rb = b.getComponent<RigidBody>();
    start();
    // The capture has to exist before the bad calls, or their messages would be missed.
    log::Capture cap;
    rb->setMass(-1.0f);
    rb->addForce({NAN, 0, 0});
    rb->setVelocity({INFINITY, 0, 0});
    steps(1);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_TRUE(std::isfinite(b.transform().position().x));
    EXPECT_TRUE(cap.contains("mass", "physics"));
    EXPECT_TRUE(cap.contains("addForce", "physics"));
    EXPECT_TRUE(cap.contains("setVelocity", "physics"));
}

}  // namespace
