// Keys, touches, axes, tilt and gamepad as game code sees them frame by frame.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/TiltStandIn.h"
#include "input/InputFixture.h"

using engine::Input;
using engine::InputModule;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// The expected answers of the three key queries in one frame. The order held, down, up is what the
// brace lists below rely on: {true, true, false} is the first frame of a press and {false, false,
// true} the frame of its release.
struct KeyFrame {
    bool held, down, up;
};

// Uses EXPECT, so one wrong answer does not hide the other two or the later frames. The frame
// number only labels the failure message; it does not step the engine.
void expectKey(Key k, KeyFrame want, int frame) {
    EXPECT_EQ(Input::getKey(k), want.held) << "held, frame " << frame;
    EXPECT_EQ(Input::getKeyDown(k), want.down) << "down, frame " << frame;
    EXPECT_EQ(Input::getKeyUp(k), want.up) << "up, frame " << frame;
}

}  // namespace

class KeyTest : public InputFixture {};

TEST_F(KeyTest, DownHeldUpOverFrames) {
    InputModule::injectKey(Key::W, true);
    expectKey(Key::W, {false, false, false}, 0);  // not before the next frame
    frame();
    expectKey(Key::W, {true, true, false}, 1);
    frame();
    expectKey(Key::W, {true, false, false}, 2);
    InputModule::injectKey(Key::W, true);  // key repeat: no second "down"
    frame();
    expectKey(Key::W, {true, false, false}, 3);
    // On the release frame "held" is already false while "up" is true, so no frame reports a key
    // as both held and released.
    InputModule::injectKey(Key::W, false);
    frame();
    expectKey(Key::W, {false, false, true}, 4);
    frame();
    expectKey(Key::W, {false, false, false}, 5);
    expectKey(Key::S, {false, false, false}, 5);
}

TEST_F(KeyTest, TapWithinOneFrameIsStillSeen) {
    // A quick tap must reach code that polls getKey (throttle) as well as getKeyDown.
    InputModule::injectKey(Key::F, true);
    // Both edges are queued before the frame, so the release has to be put off by one frame: frame
    // 1 shows the press, frame 2 the release. Applied together, they would leave getKey false in
    // both frames.
    InputModule::injectKey(Key::F, false);
    frame();
    expectKey(Key::F, {true, true, false}, 1);
    frame();
    expectKey(Key::F, {false, false, true}, 2);
    frame();
    expectKey(Key::F, {false, false, false}, 3);
}

// The reverse of the tap: the last event leaves the key down. The second empty frame matters,
// because a release that was put off, as for a tap, would drop the key there. The down and up
// edges are not pinned here.
TEST_F(KeyTest, ReleaseThenPressInOneFrameStaysHeld) {
    InputModule::injectKey(Key::D, true);
    frame();
    InputModule::injectKey(Key::D, false);
    InputModule::injectKey(Key::D, true);
    frame();
    frame();
    EXPECT_TRUE(Input::getKey(Key::D));
}

class TouchTest : public InputFixture {
protected:
    // Returns null when no current touch has this id. The touches change from frame to frame, so
    // look the finger up again after each frame() instead of keeping the pointer.
    const engine::Touch* finger(int id) {
        for (auto& t : Input::touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST_F(TouchTest, PhasesAndDeltas) {
    InputModule::injectTouch(0, TouchPhase::Began, {100, 200});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(finger(0)->phase, TouchPhase::Began);
    EXPECT_EQ(finger(0)->position, Vec2(100, 200));

    // Two moves in one frame become one touch at the last position. The delta runs from the
    // previous frame's (100, 200): 130 - 100 = 30 and 180 - 200 = -20, not the (20, -10) of the
    // second move alone.
    InputModule::injectTouch(0, TouchPhase::Moved, {110, 190});
    InputModule::injectTouch(0, TouchPhase::Moved, {130, 180});
    frame();
    EXPECT_EQ(finger(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(finger(0)->position, Vec2(130, 180));
    EXPECT_EQ(finger(0)->deltaPosition, Vec2(30, -20));  // both moves of the frame

    // A finger that sends no event stays listed, but its delta must fall back to zero, or code
    // that adds up deltas would go on dragging.
    frame();
    EXPECT_EQ(finger(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(finger(0)->deltaPosition, Vec2(0, 0));

    InputModule::injectTouch(0, TouchPhase::Ended, {130, 180});
    frame();
    // An ended touch stays listed for one frame so that polling code can see it end. The assertion
    // also guards the dereference below.
    ASSERT_NE(finger(0), nullptr);
    EXPECT_EQ(finger(0)->phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, TapWithinOneFrameBeginsThenEnds) {
    InputModule::injectTouch(1, TouchPhase::Began, {5, 5});
    // As with a key tap, the end is held over to the second frame. Were it merged with the start,
    // code waiting for Began would miss the tap.
    InputModule::injectTouch(1, TouchPhase::Ended, {5, 5});
    frame();
    ASSERT_NE(finger(1), nullptr);
    EXPECT_EQ(finger(1)->phase, TouchPhase::Began);
    frame();
    ASSERT_NE(finger(1), nullptr);
    EXPECT_EQ(finger(1)->phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(finger(1), nullptr);
}

TEST_F(TouchTest, FingersAreIndependentAndStrayEventsIgnored) {
    InputModule::injectTouch(0, TouchPhase::Began, {1, 1});
    InputModule::injectTouch(2, TouchPhase::Moved, {9, 9});  // never began
    InputModule::injectTouch(3, TouchPhase::Ended, {9, 9});
    InputModule::injectTouch(1, TouchPhase::Began, {50, 50});
    // A move with one bad coordinate is dropped whole, its valid y of 3 included. The end at (60,
    // 50) proves it: its delta is (10, 0), measured from the untouched (50, 50).
    InputModule::injectTouch(1, TouchPhase::Moved, {std::nanf(""), 3});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    InputModule::injectTouch(1, TouchPhase::Ended, {60, 50});
    frame();
    EXPECT_EQ(finger(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(finger(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(finger(1)->deltaPosition, Vec2(10, 0));
}

class AxisTest : public InputFixture {};

TEST_F(AxisTest, SetClampedInjectedNextFrameAndNotFedByKeys) {
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    // setAxis acts at once, without a frame, and clamps to 1. NaN becomes 0 so that it cannot
    // spread into the steering.
    Input::setAxis("Horizontal", 3.0f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
    Input::setAxis("Horizontal", std::nanf(""));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);

    // The steering controls decide the axis; the keyboard alone leaves it alone.
    InputModule::injectKey(Key::D, true);
    InputModule::injectKey(Key::Right, true);
    frame();
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);

    // Unlike setAxis, an injected value waits in the queue until the next frame.
    InputModule::injectAxis("Horizontal", -0.25f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), -0.25f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

class TiltTest : public InputFixture {};

TEST_F(TiltTest, ArrowKeysRollTheVirtualDeviceSmoothly) {
    EXPECT_EQ(Input::acceleration(), engine::Vec3(0, 0, -1));
    InputModule::injectKey(Key::Right, true);
    float last = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frame();
        const float x = Input::acceleration().x;
        EXPECT_GE(x, last);
        EXPECT_LT(x - last, 0.05f) << "a jump, not a roll, at frame " << i;
        last = x;
    }
    // The reading is a unit vector, so its x part is the sine of the roll angle, and full roll
    // gives the sine of the largest angle.
    const float full = std::sin(engine::TiltStandIn::kMaxRollDegrees * engine::math::Deg2Rad);
    EXPECT_NEAR(last, full, 1e-5f);
    EXPECT_NEAR(glm::length(Input::acceleration()), 1.0f, 1e-5f);  // still one g, only tilted
    InputModule::injectKey(Key::Right, false);
    InputModule::injectKey(Key::Left, true);
    // One second has to be enough to swing from full right to full left, twice the way of the
    // first roll.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(Input::acceleration().x, -full, 1e-5f);
    InputModule::injectKey(Key::Left, false);
    for (int i = 0; i < 60; ++i) frame();
    // An exact comparison: the roll has to land on level, not just creep towards it.
    EXPECT_EQ(Input::acceleration(), engine::Vec3(0, 0, -1));
}

TEST_F(TiltTest, InjectedAccelerationStaysWhileNoArrowIsHeld) {
    InputModule::injectAcceleration({0.5f, 0.0f, -0.86f});
    frame();
    frame();
    EXPECT_EQ(Input::acceleration(), engine::Vec3(0.5f, 0.0f, -0.86f));
}

class GamepadTest : public InputFixture {};

TEST_F(GamepadTest, ConnectRangesAndDisconnect) {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    EXPECT_FALSE(Input::gamepadConnected());
    InputModule::injectGamepadConnected(true);
    InputModule::injectGamepadButton(GamepadButton::A, true);
    InputModule::injectGamepadAxis(GamepadAxis::TriggerRight, 0.8f);
    InputModule::injectGamepadAxis(GamepadAxis::TriggerLeft, -0.5f);  // triggers are 0..1
    InputModule::injectGamepadAxis(GamepadAxis::LeftX, -1.5f);
    frame();
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_TRUE(Input::getGamepadButton(GamepadButton::A));
    EXPECT_FALSE(Input::getGamepadButton(GamepadButton::B));
    EXPECT_FLOAT_EQ(Input::getGamepadAxis(GamepadAxis::TriggerRight), 0.8f);
    EXPECT_EQ(Input::getGamepadAxis(GamepadAxis::TriggerLeft), 0.0f);
    EXPECT_EQ(Input::getGamepadAxis(GamepadAxis::LeftX), -1.0f);
    // A pulled gamepad must not leave the throttle held.
    InputModule::injectGamepadConnected(false);
    // No release was injected for the button or the trigger; the disconnect alone has to clear
    // them.
    frame();
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Input::getGamepadButton(GamepadButton::A));
    EXPECT_EQ(Input::getGamepadAxis(GamepadAxis::TriggerRight), 0.0f);
}

class TextTest : public InputFixture {};

TEST_F(TextTest, TextIsPerFrame) {
    InputModule::injectText("ab");
    // Text events of one frame are joined in the order they came, and the next frame starts empty.
    InputModule::injectText("ç");
    frame();
    EXPECT_EQ(Input::textInput(), "abç");
    frame();
    EXPECT_EQ(Input::textInput(), "");
}

TEST(InputModuleTest, ANewModuleStartsFromNothing) {
    {
        // The inject functions and the Input queries are static, so their state could outlive a
        // module. The scope ends the first run before the second begins: W was already held and S
        // still queued, and neither may carry over.
        engine::Engine eng;
        InputModule m({});
        eng.addModule(&m);
        InputModule::injectKey(Key::W, true);
        eng.frame(1.0f / 60.0f);
        InputModule::injectKey(Key::S, true);  // left pending when this run ends
        ASSERT_TRUE(Input::getKey(Key::W));
    }
    engine::Engine eng;
    InputModule m({});
    eng.addModule(&m);
    eng.frame(1.0f / 60.0f);
    EXPECT_FALSE(Input::getKey(Key::W));
    EXPECT_FALSE(Input::getKey(Key::S));
}
