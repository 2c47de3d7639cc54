// The display camera's orbit: a drag turns it while its orbit area is held, and the tilt
// never leaves -7..8 degrees however far the finger goes.
#include <memory>

#include "camera/DisplayCameraTouchMove.h"
#include "controls/ControlsFixture.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace cameratest {
namespace {

using engine::TouchPhase;
using engine::Vec2;

class DisplayCameraTest : public controlstest::ControlsTest {
protected:
    void SetUp() override {
        engine::Object& o = building_->createObject("Display Camera");
        display = &o.addComponent<camera::DisplayCameraTouchMove>();
        display->StartPos = 30.0f;
        startScene();
    }
    void touch(TouchPhase phase, Vec2 at) {
        engine::InputModule::injectTouch(0, phase, at);
        frame();
    }
    // Even steps from `from` to `to`, each a real move.
    void dragTo(Vec2 from, Vec2 to, int moves) {
        touch(TouchPhase::Began, from);
        for (int i = 1; i <= moves; ++i) touch(TouchPhase::Moved, from + (to - from) * (float(i) / float(moves)));
        touch(TouchPhase::Ended, to);
    }
    float roll() const { return engine::math::deltaAngle(0.0f, display->transform().eulerAngles().z); }
    float yaw() const { return engine::math::deltaAngle(0.0f, display->transform().eulerAngles().y); }

    camera::DisplayCameraTouchMove* display = nullptr;
};

TEST_F(DisplayCameraTest, TurnsOnlyWhileItsAreaIsHeld) {
    EXPECT_FLOAT_EQ(display->rotY, 30.0f);
    dragTo({600, 300}, {300, 300}, 10);  // area not held: nothing moves
    EXPECT_NEAR(yaw(), 0.0f, 1e-3f);

    display->Touched(1);
    EXPECT_EQ(store().getInt(keys::Touch), 1);
    // Reports 30, 60 .. 300 px left of the start: 1650 px x (1/60 s) x 0.5 x -1 turns the
    // other way from the chase orbit, +13.75 degrees.
    const float startYaw = display->rotY;
    dragTo({600, 300}, {300, 300}, 10);
    EXPECT_NEAR(display->rotY - startYaw, 13.75f, 0.01f);
    EXPECT_NEAR(yaw(), engine::math::deltaAngle(0.0f, display->rotY), 0.01f);
    display->Touched(0);
    EXPECT_EQ(store().getInt(keys::Touch), 0);
}

struct TiltCase {
    float dy;     // finger travel, pixels (+ down the screen)
    float limit;  // where the tilt ends up
};

class DisplayTiltTest : public DisplayCameraTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(DisplayTiltTest, TiltStopsAtItsLimits) {
    display->Touched(1);
    dragTo({600, 300}, {600, 300 + GetParam().dy}, 200);
    EXPECT_FLOAT_EQ(display->rotX, GetParam().limit);
    EXPECT_NEAR(roll(), GetParam().limit, 1e-3f);
}

// dy down the screen: rotX += -1 x (300 - 600) x (1/60) x -0.25 < 0.
INSTANTIATE_TEST_SUITE_P(Directions, DisplayTiltTest,
                         ::testing::Values(TiltCase{300.0f, camera::DisplayCameraTouchMove::MinTilt},
                                           TiltCase{-300.0f, camera::DisplayCameraTouchMove::MaxTilt}));

}  // namespace
}  // namespace cameratest
