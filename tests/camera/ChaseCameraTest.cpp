// The chase rig: following the car, the hold while the view is orbited, the linger after
// the finger lifts, and the ways back to the chase (countdown, double tap, Refresh).
#include <cmath>

#include "camera/CameraFixture.h"
#include "engine/core/Component.h"

namespace cameratest {
namespace {

using engine::TouchPhase;
using engine::Vec3;

TEST_F(CameraTest, ChaseRigFollowsTheCarFromBehind) {
    ASSERT_FALSE(riding(chase()));
    hold(engine::Key::W, 4.0);
    const Vec3 carPos = car->transform().position();
    const Vec3 fwd = car->transform().forward();
    ASSERT_GT(glm::dot(body->velocity(), fwd), 5.0f) << "the car drives off";

    // The rig trails a little (it eases towards the car) but keeps up with it.
    EXPECT_LT(glm::length(chaseRig().transform().position() - carPos), 3.0f);
    EXPECT_GT(glm::dot(chaseRig().transform().forward(), fwd), 0.99f);
    const Vec3 eye = viewCamera(0).transform().position() - carPos;
    EXPECT_LT(glm::dot(eye, fwd), -4.0f) << "the chase view is behind the car";
    EXPECT_GT(eye.y, 1.5f) << "and above it";
    EXPECT_GT(glm::dot(viewCamera(0).transform().forward(), fwd), 0.9f) << "looking the way the car goes";
    EXPECT_EQ(store().getInt(keys::CamTouched), 0);
}

// Pushes the car sideways at a set speed every physics step, before the rig looks at it.
class Slide : public engine::Component {
public:
    explicit Slide(float s) : speed(s) {}
    float speed;
    void fixedUpdate() override {
        if (auto* b = getComponent<engine::RigidBody>()) b->setVelocity(transform().right() * speed);
    }
};

struct SlideCase {
    float speed;
    bool looksAlongVelocity;
};

class ChaseTurnTest : public CameraTest, public ::testing::WithParamInterface<SlideCase> {
protected:
    float carYaw() const override { return 90.0f; }
    void beforeRig(engine::Object& c) override { slide = &c.addComponent<Slide>(0.0f); }
    Slide* slide = nullptr;
};

// Below `rotationThreshold` (1 m/s) the rig turns to the car's heading, not to the noisy
// velocity; above it, to where the car actually goes.
TEST_P(ChaseTurnTest, TurnsToHeadingOrVelocityByThreshold) {
    // Start the rig facing away from both candidates (heading +X, sliding towards -Z).
    chaseRig().transform().setRotation(engine::math::fromEuler({0.0f, 45.0f, 0.0f}));
    slide->speed = GetParam().speed;
    eng.runFor(2.0);
    const Vec3 look = chaseRig().transform().forward();
    const Vec3 heading = car->transform().forward();
    const Vec3 travel = car->transform().right();
    if (GetParam().looksAlongVelocity) {
        EXPECT_GT(glm::dot(look, travel), 0.97f);
    } else {
        EXPECT_GT(glm::dot(look, heading), 0.97f);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ChaseTurnTest,
                         ::testing::Values(SlideCase{0.6f, false}, SlideCase{3.0f, true}));

TEST_F(CameraTest, FingerDownHoldsTheViewOnTheCar) {
    touch(TouchPhase::Began, FreeSpot);
    EXPECT_EQ(store().getInt(keys::Touch), 1);
    EXPECT_EQ(store().getInt(keys::CamTouched), 1);
    eng.runFor(40.0);  // however long the finger stays down
    EXPECT_EQ(chase().timeLeft, 30);
    EXPECT_TRUE(riding(chase()));

    // The held view rides with the car instead of chasing it.
    const Vec3 offset = car->transform().inverseTransformPoint(chaseRig().transform().position());
    hold(engine::Key::W, 3.0);
    const Vec3 after = car->transform().inverseTransformPoint(chaseRig().transform().position());
    EXPECT_LT(glm::length(after - offset), 1e-3f);
}

TEST_F(CameraTest, LiftedFingerLingersThirtySecondsThenChases) {
    touch(TouchPhase::Began, FreeSpot);
    touch(TouchPhase::Ended, FreeSpot);
    EXPECT_EQ(store().getInt(keys::Touch), 0);

    eng.runFor(29.5);
    EXPECT_TRUE(riding(chase())) << "not sooner than 30 s";
    EXPECT_EQ(chase().timeLeft, 1);
    EXPECT_EQ(store().getInt(keys::CamTouched), 1);

    eng.runFor(1.0);
    EXPECT_FALSE(riding(chase()));
    EXPECT_EQ(chase().timeLeft, 0);
    EXPECT_EQ(store().getInt(keys::CamTouched), 0);
}

TEST_F(CameraTest, TouchingAgainRestartsTheLinger) {
    tap();
    eng.runFor(20.0);
    tap();
    eng.runFor(20.0);
    EXPECT_TRUE(riding(chase())) << "the second lift counts from 30 again";
    eng.runFor(11.0);
    EXPECT_FALSE(riding(chase()));
}

struct TapCase {
    const char* name;
    double gap;  // seconds between the two taps
    bool resets;
};

class DoubleTapTest : public CameraTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(DoubleTapTest, TwoQuickTapsSendTheViewBack) {
    drag(FreeSpot, engine::Vec2(-200.0f, 0.0f), 10);
    eng.runFor(2.0);
    ASSERT_TRUE(riding(chase()));

    tap();
    eng.runFor(GetParam().gap);
    touch(TouchPhase::Began, FreeSpot);
    touch(TouchPhase::Ended, FreeSpot);
    // The request is served at the next physics step (at most 0.02 s away).
    frame();
    frame();
    EXPECT_EQ(!riding(chase()), GetParam().resets);
    EXPECT_EQ(chase().timeLeft == 0, GetParam().resets);
    EXPECT_EQ(store().getInt(keys::CamRes), 0);
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleTapTest,
                         ::testing::Values(TapCase{"Quick", 0.1, true}, TapCase{"Slow", 0.8, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CameraTest, RefreshLetsGoAtOnce) {
    tap();
    ASSERT_TRUE(riding(chase()));
    chase().Refresh();
    EXPECT_FALSE(riding(chase()));
    EXPECT_EQ(chase().timeLeft, 0);
    eng.runFor(0.5);
    EXPECT_FALSE(riding(chase())) << "and the countdown does not bring the hold back";
}

}  // namespace
}  // namespace cameratest
