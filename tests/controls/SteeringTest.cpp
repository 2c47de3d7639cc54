// Arrow, keyboard and on-screen-wheel steering feeding the steering axis.
#include <cmath>
#include <optional>

#include "controls/ControlsFixture.h"
#include "vehicle/SmoothSteering.h"
#include "vehicle/SteeringAxis.h"
#include "vehicle/SteeringWheelControl.h"

namespace controlstest {
namespace {

using engine::Key;
using engine::TouchPhase;

// Arrows, keys and wheel all end in this one axis, -1 for full left and 1 for full right, so the
// tests compare them through it.
float axis() { return engine::Input::getAxis(vehicle::HorizontalAxis); }

class SteeringTest : public ControlsTest {
protected:
    // Steering 0 selects the wheel, 1 the arrows and 2 neither of them. The default sensitivity of
    // 50 moves the axis by 0.05 a frame.
    void startHud(int steering, int lr, float sensitivity = 50.0f) {
        store().setInt(keys::Steering, steering);
        store().setInt(keys::LR, lr);
        store().setFloat(keys::steeringSensitivity, sensitivity);
        // A value other than zero gives the check for a centred start something to clear.
        engine::Input::setAxis(vehicle::HorizontalAxis, 0.6f);  // left over from before
        buildHud();
        startScene();
        store().setInt(keys::Fuel, 1);
    }
};

// One row of the visibility table. Element 0 of the wheel and arrow arrays is the left one and
// element 1 the right, matching lr.
struct VisibilityCase {
    int steering, lr;
    bool wheelLeft, wheelRight, arrowsLeft, arrowsRight;
};

class SteeringVisibilityTest : public SteeringTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(SteeringVisibilityTest, OnlyTheChosenMethodAndSideStay) {
    const VisibilityCase c = GetParam();
    startHud(c.steering, c.lr);
    EXPECT_EQ(hud.wheel[0]->object().activeSelf(), c.wheelLeft);
    EXPECT_EQ(hud.wheel[1]->object().activeSelf(), c.wheelRight);
    EXPECT_EQ(hud.steering->Arws[0]->activeSelf(), c.arrowsLeft);
    EXPECT_EQ(hud.steering->Arws[1]->activeSelf(), c.arrowsRight);
    EXPECT_EQ(axis(), 0.0f) << "the axis starts centred";
    for (auto* w : hud.wheel) {
        if (w->object().activeSelf()) {
            EXPECT_EQ(centreOf(*w).x > 640.0f, c.lr == 1) << "wheel on the chosen side";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SteeringVisibilityTest,
                         ::testing::Values(VisibilityCase{0, 0, true, false, false, false},
                                           VisibilityCase{0, 1, false, true, false, false},
                                           VisibilityCase{1, 0, false, false, true, false},
                                           VisibilityCase{1, 1, false, false, false, true},
                                           VisibilityCase{2, 0, false, false, false, false},
                                           VisibilityCase{2, 1, false, false, false, false}));

TEST_F(SteeringTest, LowestSensitivityTakesOneHundredFramesToFullLock) {
    startHud(1, 0, 10.0f);
    EXPECT_FLOAT_EQ(hud.steering->steerSpeed, 0.01f);
    down(*hud.rightArrow[0]);
    int frameCount = 0;
    // The limit sits just under 1 because a hundred rounded additions of 0.01 may fall short of
    // it. The cap of 500 ends the loop if the axis never gets there.
    while (axis() < 0.9999f && frameCount < 500) {
        frame();
        ++frameCount;
    }
    EXPECT_EQ(frameCount, 100);
    frames(50);
    EXPECT_GE(axis(), 0.9999f);
    // One step past full lock is allowed: a value just under 1 may still grow by 0.01.
    EXPECT_LE(axis(), 1.0f + 0.01f + 1e-5f) << "stops growing at full lock";
    up(*hud.rightArrow[0]);
}

TEST_F(SteeringTest, ReleasedArrowReturnsInSteps) {
    startHud(1, 1);
    down(*hud.rightArrow[1]);
    // Six frames of 0.05 make 0.3.
    frames(6);
    ASSERT_NEAR(axis(), 0.3f, 1e-5f);
    up(*hud.rightArrow[1]);
    // The way back is faster than the way out, at 0.075 a frame. From 0.3 that takes four frames,
    // and the extra one below lets a rounding remainder settle at exactly 0.
    for (float expected : {0.225f, 0.15f, 0.075f}) {
        frame();
        EXPECT_NEAR(axis(), expected, 1e-5f);
    }
    frames(2);
    EXPECT_EQ(axis(), 0.0f);

    down(*hud.leftArrow[1]);
    frames(3);
    EXPECT_NEAR(axis(), -0.15f, 1e-5f);
    up(*hud.leftArrow[1]);
    frames(3);
    EXPECT_EQ(axis(), 0.0f);
}

TEST_F(SteeringTest, KeysADSteerLikeTheArrows) {
    startHud(1, 0);
    key(Key::D, true);
    frames(4);
    EXPECT_NEAR(axis(), 0.2f, 1e-5f);
    key(Key::D, false);
    key(Key::A, true);
    // Seven steps of 0.05 from 0.2 would reach -0.15; the bound of -0.09 leaves some slack.
    frames(7);  // from 0.2 down through the centre to the left
    EXPECT_LT(axis(), -0.09f);
    key(Key::A, false);
    frames(10);
    EXPECT_EQ(axis(), 0.0f);
}

class WheelTest : public SteeringTest {
protected:
    // A point on a circle round the wheel's centre as it was laid out at rest, at `deg`
    // clockwise from the right: a finger circles a fixed spot on the glass.
    engine::Vec2 onWheel(const vehicle::SteeringWheelControl& w, float deg, float radius = 100.0f) {
        // The centre is kept from the first call, so that call has to come before the wheel turns.
        // Measuring again during a drag would let the finger's circle move with the image.
        if (!restCentre_) restCentre_ = centreOf(w);
        const float r = deg * engine::math::Deg2Rad;
        // Screen y grows downwards, so rising angles run clockwise and -90 is the top.
        return *restCentre_ + engine::Vec2(std::cos(r), std::sin(r)) * radius;
    }
    std::optional<engine::Vec2> restCentre_;
    // Runs no frame itself, so two fingers can be placed before the same frame.
    void touch(int finger, TouchPhase phase, engine::Vec2 at) { engine::InputModule::injectTouch(finger, phase, at); }
};

TEST_F(WheelTest, DragTurnsTheWheelWhileAnotherFingerHoldsTheThrottle) {
    startHud(0, 1);
    vehicle::SteeringWheelControl& wheel = *hud.wheel[1];
    engine::ui::Button& throttle = *hud.pedal[0].throttle;  // steering right: pedals on the left

    touch(1, TouchPhase::Began, centreOf(throttle));
    touch(2, TouchPhase::Began, onWheel(wheel, -90.0f));  // top of the wheel
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 1);
    // Clockwise a quarter turn, in small moves as a finger makes them.
    for (float a = -80.0f; a <= 0.0f; a += 10.0f) {
        // Nine moves of 10 degrees, from -90 to 0, add up to the 90 checked below. Half of the 180
        // degree lock gives an axis of 0.5.
        touch(2, TouchPhase::Moved, onWheel(wheel, a));
        frame();
    }
    EXPECT_NEAR(wheel.angle(), 90.0f, 0.01f);
    EXPECT_NEAR(axis(), 0.5f, 1e-4f);
    EXPECT_EQ(store().getInt(keys::Acc), 1) << "the throttle finger is still down";
    // Positive z rotation runs counter-clockwise, so 90 degrees clockwise reads as 270.
    EXPECT_NEAR(engine::math::toEuler(wheel.transform().localRotation).z, 270.0f, 0.01f) << "image turns clockwise";
    EXPECT_NEAR(glm::distance(centreOf(wheel), *restCentre_), 0.0f, 0.5f) << "about its own centre";

    // On past half a turn: the wheel stops at its lock.
    for (float a = 10.0f; a <= 200.0f; a += 10.0f) {
        touch(2, TouchPhase::Moved, onWheel(wheel, a));
        frame();
    }
    // The finger has travelled 290 degrees in all, yet the angle is held at maxAngle.
    EXPECT_EQ(wheel.angle(), wheel.maxAngle);
    EXPECT_EQ(axis(), 1.0f);

    touch(2, TouchPhase::Ended, onWheel(wheel, 200.0f));
    frame();
    EXPECT_LT(axis(), 1.0f) << "springs back once let go";
    frames(30);
    EXPECT_EQ(axis(), 0.0f);
    EXPECT_EQ(wheel.angle(), 0.0f);
    EXPECT_EQ(store().getInt(keys::Acc), 1);
    touch(1, TouchPhase::Ended, centreOf(throttle));
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 0);
}

TEST_F(WheelTest, CounterClockwiseSteersLeftAndTheMouseWorksToo) {
    startHud(0, 0);
    vehicle::SteeringWheelControl& wheel = *hud.wheel[0];
    pointer(0, TouchPhase::Began, onWheel(wheel, -90.0f));
    // From -90 to -135 is 45 degrees counter-clockwise, a quarter of the lock, hence -0.25.
    for (float a = -100.0f; a >= -135.0f; a -= 5.0f) pointer(0, TouchPhase::Moved, onWheel(wheel, a));
    frame();
    EXPECT_NEAR(axis(), -0.25f, 1e-4f);
    pointer(0, TouchPhase::Ended, onWheel(wheel, -135.0f));
    frames(30);
    EXPECT_EQ(axis(), 0.0f);
}

}  // namespace
}  // namespace controlstest
