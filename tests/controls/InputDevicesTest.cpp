// Every input device drives the car with every pedal layout: the keyboard (a held key is a
// fully pressed pedal, also with sliders) and a gamepad (triggers as analog pedals, the
// stick steering), the pad plugged in mid-drive and pulled out again, and a recorded
// gamepad drive replayed from a file.
#include <filesystem>
#include <fstream>

#include "controls/ControlsFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "state/ControlBindings.h"
#include "vehicle/CarController.h"
#include "vehicle/MiscControls.h"

namespace controlstest {
namespace {

using engine::GamepadAxis;
using engine::InputModule;
using engine::Key;

// Drives the same car from a keyboard, a live gamepad and a replay file, and checks that each
// reaches the throttle, brake or steering. The parameterised fixture sends throttle and brake to
// the device its case names, while the gamepad fixture leaves the pad unplugged so that its test
// can connect it mid-drive. The replay fixture writes its file before the input module is
// constructed, since the module gets the path through its options. Results are read from the key
// store, the input bridge and the car's heading.
enum class Device { Keyboard, Gamepad };

struct LayoutCase {
    int lr;
    int pedals;
    Device device;
};

// GoogleTest requires parameter names to be unique and free of spaces and punctuation. The case
// {0, 1, Gamepad} becomes LeftSlidersGamepad.
std::string caseName(const ::testing::TestParamInfo<LayoutCase>& info) {
    const LayoutCase& c = info.param;
    return std::string(c.lr ? "Right" : "Left") + (c.pedals ? "Sliders" : "Buttons") +
           (c.device == Device::Keyboard ? "Keyboard" : "Gamepad");
}

class PedalLayoutDrive : public ControlsTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        store().setInt(keys::Steering, 0);
        store().setInt(keys::LR, GetParam().lr);
        store().setInt(keys::Pedals, GetParam().pedals);
        // A value an earlier drive left behind must not press the pedals of this one.
        store().setFloat(keys::PedalPush, 0.9f);
        store().setFloat(keys::PedalPushBrk, 0.7f);
        car = &buildPlayerCar(600.0f).car;
        buildHud();
        startScene();
        store().setInt(keys::Fuel, 1);
        // The pad is connected only after the scene has started, and the second of running that
        // follows lets the car settle before a test begins.
        if (GetParam().device == Device::Gamepad) InputModule::injectGamepadConnected(true);
        eng.runFor(1.0);
    }
    // Both devices ask for a fully pressed pedal, so the same speed limits hold for either one.
    void throttle(bool on) {
        if (GetParam().device == Device::Keyboard) key(Key::W, on);
        else InputModule::injectGamepadAxis(GamepadAxis::TriggerRight, on ? 1.0f : 0.0f);
    }
    void brake(bool on) {
        if (GetParam().device == Device::Keyboard) key(Key::S, on);
        else InputModule::injectGamepadAxis(GamepadAxis::TriggerLeft, on ? 1.0f : 0.0f);
    }
    // The stored speed is in metres per second: the 40 km/h the test asks for is about 11.1 in the
    // store.
    float kmh() { return store().getFloat(keys::CarSpeed) * 3.6f; }

    engine::Object* car = nullptr;
};

TEST_P(PedalLayoutDrive, ThrottleReaches50AndBrakeStops) {
    EXPECT_EQ(store().getFloat(keys::CarSpeed), 0.0f) << "the stale pedal keys were reset";
    throttle(true);
    eng.runFor(5.0);
    // The default car outside sport mode: the throttle is capped at 0.62.
    EXPECT_GE(kmh(), 40.0f);
    throttle(false);
    // Throttle off and brake on are both injected before the next frame, so no frame sees both
    // pedals pressed.
    brake(true);
    eng.runFor(6.0);
    EXPECT_EQ(store().getFloat(keys::CarSpeed), 0.0f);
    brake(false);
    eng.runFor(0.5);
    EXPECT_EQ(store().getInt(keys::Brk), 0) << "letting go releases the brake";
}

INSTANTIATE_TEST_SUITE_P(Devices, PedalLayoutDrive,
                         ::testing::Values(LayoutCase{0, 0, Device::Keyboard}, LayoutCase{0, 1, Device::Keyboard},
                                           LayoutCase{1, 0, Device::Keyboard}, LayoutCase{1, 1, Device::Keyboard},
                                           LayoutCase{0, 0, Device::Gamepad}, LayoutCase{0, 1, Device::Gamepad},
                                           LayoutCase{1, 0, Device::Gamepad}, LayoutCase{1, 1, Device::Gamepad}),
                         caseName);

class GamepadDrive : public ControlsTest {
protected:
    void SetUp() override {
        store().setInt(keys::Steering, 1);
        store().setInt(keys::LR, 0);
        store().setInt(keys::Pedals, 0);
        car = &buildPlayerCar(600.0f).car;
        controller = car->getComponent<vehicle::CarController>();
        buildHud();
        startScene();
        store().setInt(keys::Fuel, 1);
        eng.runFor(1.0);
    }
    // Down and up each get their own frame so the press is noticed, and one further frame runs
    // before the caller reads the store.
    void press(engine::GamepadButton b) {
        InputModule::injectGamepadButton(b, true);
        frame();
        InputModule::injectGamepadButton(b, false);
        frame();
        frame(0.02f);
    }
    engine::Object* car = nullptr;
    vehicle::CarController* controller = nullptr;
};

TEST_F(GamepadDrive, HalfATriggerIsHalfThePedalAndThePadsButtonsWork) {
    InputModule::injectGamepadConnected(true);  // plugged in mid-drive
    // Half a trigger lies below the 0.62 cap and arrives as 0.5. The cap cuts the value off and
    // does not scale it, as scaling would give 0.31.
    InputModule::injectGamepadAxis(GamepadAxis::TriggerRight, 0.5f);
    eng.runFor(1.0);
    auto* bridge = car->getComponent<vehicle::CarUserControl>();
    EXPECT_FLOAT_EQ(bridge->GasInput, 0.5f) << "analog with the button layout too";
    InputModule::injectGamepadAxis(GamepadAxis::TriggerRight, 1.0f);
    eng.runFor(0.5);
    EXPECT_FLOAT_EQ(bridge->GasInput, 0.62f) << "full trigger is the full pedal, 0.62 outside sport";

    press(engine::GamepadButton::Y);
    EXPECT_EQ(store().getInt(keys::Sport), 1);
    press(engine::GamepadButton::DPadLeft);
    EXPECT_EQ(store().getInt(keys::DRL), 1) << "lights: off to daytime lights";
    // Held directly instead of through press, because the handbrake follows the button and must
    // drop when it is let go.
    InputModule::injectGamepadButton(engine::GamepadButton::A, true);
    eng.runFor(0.2);
    EXPECT_EQ(store().getInt(keys::HandB), 1);
    InputModule::injectGamepadButton(engine::GamepadButton::A, false);
    eng.runFor(0.2);
    EXPECT_EQ(store().getInt(keys::HandB), 0);
    // B sounds the horn while held.
    ASSERT_NE(hud.misc, nullptr);
    engine::AudioSource& horn = *hud.misc->hornAudio;
    InputModule::injectGamepadButton(engine::GamepadButton::B, true);
    eng.runFor(0.3);
    EXPECT_TRUE(horn.isPlaying());
    InputModule::injectGamepadButton(engine::GamepadButton::B, false);
    eng.runFor(0.1);
    EXPECT_FALSE(horn.isPlaying());

    // Pulled out with the trigger held: the throttle lets go.
    InputModule::injectGamepadConnected(false);
    // The right trigger was left at 1 above and never set back, so the throttle can fall to zero
    // only because the pad is gone.
    eng.runFor(0.2);
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_FLOAT_EQ(bridge->GasInput, 0.0f);

    // Drive is still 1 from the start, so an ignored press leaves it there. The same press after
    // reconnecting changes it to 0, which shows that the button itself works.
    press(engine::GamepadButton::DPadDown);
    EXPECT_EQ(store().getInt(keys::Drive), 1) << "a pulled pad's buttons do nothing";
    InputModule::injectGamepadConnected(true);
    press(engine::GamepadButton::DPadDown);
    EXPECT_EQ(store().getInt(keys::Drive), 0) << "plugged in again, D-pad down selects R";
}

TEST(StickResponse, DeadZoneThenACurveToFullLock) {
    using B = state::ControlBindings;
    // Values up to 0.15 either way give exactly zero, so a stick that rests slightly off centre
    // does not steer.
    EXPECT_EQ(B::stickResponse(0.1f), 0.0f);
    EXPECT_EQ(B::stickResponse(-0.15f), 0.0f);
    EXPECT_FLOAT_EQ(B::stickResponse(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(B::stickResponse(-1.0f), -1.0f);
    // With a dead zone of 0.15 the live travel is 0.85 long, and (0.575 - 0.15) / 0.85 is 0.5. A
    // straight line would return 0.5 here, so the limits below require a curve that lies under it.
    const float half = B::stickResponse(0.575f);  // half way through the live travel
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.5f) << "fine near the centre";
    // A value that is not a number must come out as zero, or it would spread into the steering.
    EXPECT_EQ(B::stickResponse(std::nanf("")), 0.0f);
}

// A recorded drive with a pad: plugged in, right trigger fully down, the stick pushed left.
class GamepadReplay : public ControlsTest {
protected:
    // Static because it runs while the base class is still waiting for its argument, before any
    // member exists. The stream closes on return, so the whole file is on disk before the input
    // module gets the path.
    static engine::InputModule::Options replayOptions() {
        const auto path = std::filesystem::temp_directory_path() / "tarmac-gamepad-replay.txt";
        std::ofstream out(path);
        // After the header, each line starts with the frame it applies to. At 60 frames a second,
        // frame 71 is about 1.2 seconds in and frame 250 about 4.2.
        out << "tarmac-input 1\n"
               "1 window 1280 720\n"
               "70 pad connected\n"
               "71 pad axis TriggerRight 1\n"
               "250 pad axis LeftX -0.9\n";
        engine::InputModule::Options o;
        o.replayPath = path.string();
        return o;
    }
    GamepadReplay() : ControlsTest(replayOptions()) {}
};

TEST_F(GamepadReplay, TheTriggerDrivesAndTheStickSteersLeft) {
    store().setInt(keys::Steering, 0);  // the on-screen wheel: the stick steers over it
    store().setInt(keys::LR, 1);
    store().setInt(keys::Pedals, 1);
    engine::Object& car = buildPlayerCar(800.0f).car;
    buildHud();
    startScene();
    store().setInt(keys::Fuel, 1);
    const float heading = car.transform().eulerAngles().y;
    // Signed degrees turned since the start, right positive.
    const auto turned = [&] {
        // Brings the difference into -180 to 180, so that crossing north does no harm: a start at
        // 10 and a heading of 350 give 340, which becomes -20.
        float d = car.transform().eulerAngles().y - heading;
        while (d > 180.0f) d -= 360.0f;
        while (d < -180.0f) d += 360.0f;
        return d;
    };
    // The stick moves only at frame 250, so this stretch has throttle alone and the car must hold
    // its heading within 2 degrees.
    eng.runFor(4.0);  // to frame 240: straight on
    EXPECT_GT(store().getFloat(keys::CarSpeed) * 3.6f, 15.0f);
    EXPECT_NEAR(turned(), 0.0f, 2.0f);
    eng.runFor(1.0);
    auto* bridge = car.getComponent<vehicle::CarUserControl>();
    // The stick at -0.9 has covered (0.9 - 0.15) / 0.85, about 0.88 of its live travel, and the
    // response curve lowers that further, so the limit sits well short of full lock.
    EXPECT_LT(bridge->h, -0.7f);
    EXPECT_LT(turned(), -15.0f) << "turned left";
    EXPECT_GT(turned(), -120.0f);
}

}  // namespace
}  // namespace controlstest
