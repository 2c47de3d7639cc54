// The input bridge's five driving inputs, fed by the HUD's widgets, the keyboard and tilt.
#include "controls/ControlsFixture.h"
#include "engine/render/TextMesh3D.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/Pedals.h"
#include "vehicle/RearWing.h"
#include "vehicle/SteeringAxis.h"

namespace controlstest {
namespace {

class BridgeTest : public ControlsTest {
protected:
    // The order matters: the pedal and steering choices are stored before the HUD is built and the
    // scene starts, so both come up with them. Fuel is written after the start, so that the steps
    // that follow find this value.
    void startWith(int pedals, int steering = 0) {
        store().setInt(keys::Pedals, pedals);
        store().setInt(keys::Steering, steering);
        buildHud();
        engine::Object& car = building_->createObject("Car");
        bridge = &car.addComponent<vehicle::CarUserControl>();
        startScene();
        store().setInt(keys::Fuel, 1);
    }
    // The HUD holds several pedal layouts. This picks the one that belongs to the stored pedal
    // setting, so that a test presses the widgets in use.
    const scenes::hud::PedalLayout& shown() {
        return hud.pedal[size_t(vehicle::Pedals::layoutFor(0, store().getInt(keys::Pedals)))];
    }
    // One physics step, so the bridge reads what the widgets wrote.
    void step() { frame(0.02f); }

    // Owned by the scene's car and null until a test has built that car.
    vehicle::CarUserControl* bridge = nullptr;
};

struct ThrottleCase {
    bool sport;
    bool reverse;
    float slider;       // < 0: the on/off buttons
    float expected;     // the throttle the car gets
    bool followsTravel; // the result is the slider's exact (signed) travel
};

class ThrottleTest : public BridgeTest, public ::testing::WithParamInterface<ThrottleCase> {};

// The first step, with nothing pressed, gives the baseline. Sport and reverse are then clicked
// before the pedal goes down, so one more step shows the throttle with both in force.
TEST_P(ThrottleTest, GivesTheCarTheLimitedThrottle) {
    const ThrottleCase c = GetParam();
    const bool sliders = c.slider >= 0.0f;
    // Pedal setting 1 brings up the sliders, 0 the on/off buttons.
    startWith(sliders ? 1 : 0);
    step();
    EXPECT_EQ(bridge->GasInput, 0.0f) << "nothing pressed after the scene-start reset";
    if (c.sport) click(*hud.sport);
    if (c.reverse) click(*hud.reverse);
    if (sliders)
        pointer(0, engine::TouchPhase::Began, sliderPoint(*shown().throttleSlider, c.slider));
    else
        down(*shown().throttle);
    step();
    float expected = c.expected;
    if (sliders) {
        const float travel = shown().throttleSlider->value();
        ASSERT_NEAR(travel, c.slider, 0.02f);
        // A touch lands only near the wanted travel, so the exact check uses what the slider
        // really reads: 0.395 for a wanted 0.4 would make -0.395 in reverse. Rows held at the
        // limit keep the table's number.
        if (c.followsTravel) expected = c.reverse ? -travel : travel;
    }
    EXPECT_FLOAT_EQ(bridge->GasInput, expected);
    EXPECT_EQ(bridge->BreakInput, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, ThrottleTest,
                         ::testing::Values(ThrottleCase{false, false, -1.0f, 0.62f, false},  // buttons, never more
                                           ThrottleCase{true, false, -1.0f, 1.0f, false},    // sport opens it fully
                                           ThrottleCase{false, true, -1.0f, -1.0f, false},   // reverse is full
                                           ThrottleCase{true, true, -1.0f, -1.0f, false},
                                           ThrottleCase{false, false, 0.9f, 0.62f, false},   // slider clamped
                                           ThrottleCase{true, false, 0.9f, 0.9f, true},
                                           ThrottleCase{false, false, 0.3f, 0.3f, true},
                                           ThrottleCase{false, true, 0.4f, -0.4f, true},
                                           ThrottleCase{true, true, 0.4f, -0.4f, true}));

// Brake and handbrake are held by pointers 1 and 2 at the same time, so neither may take the
// other's touch, and letting go has to bring both inputs back to zero.
TEST_F(BridgeTest, BrakePedalAndHandbrakeReachTheirInputs) {
    startWith(1);
    pointer(1, engine::TouchPhase::Began, sliderPoint(*shown().brakeSlider, 0.5f));
    down(*hud.handbrake, 2);
    step();
    // The tight check ties the input to the slider's own value; the loose one below makes sure
    // that the touch really landed near half travel.
    EXPECT_NEAR(bridge->BreakInput, shown().brakeSlider->value(), 1e-6f);
    EXPECT_NEAR(bridge->BreakInput, 0.5f, 0.02f);
    EXPECT_EQ(bridge->ParkInput, 1.0f);
    pointer(1, engine::TouchPhase::Ended, sliderPoint(*shown().brakeSlider, 0.5f));
    up(*hud.handbrake, 2);
    step();
    EXPECT_EQ(bridge->BreakInput, 0.0f);
    EXPECT_EQ(bridge->ParkInput, 0.0f);
}

TEST_F(BridgeTest, BrakeButtonIsFullBrake) {
    startWith(0);
    key(engine::Key::S, true);
    // This frame takes the key press in before the physics step in which the bridge reads the
    // brake.
    frame();
    step();
    EXPECT_EQ(bridge->BreakInput, 1.0f);
    key(engine::Key::S, false);
    frame();
    step();
    EXPECT_EQ(bridge->BreakInput, 0.0f);
}

struct TiltCase {
    float x;
    float h;
};

class TiltTest : public BridgeTest, public ::testing::WithParamInterface<TiltCase> {};

// The axis is set to 0.7 as a decoy: were it used or mixed in while tilting, none of the rows
// would come out right.
TEST_P(TiltTest, DeadZoneThenGain) {
    startWith(0, 2);
    engine::Input::setAxis(vehicle::HorizontalAxis, 0.7f);  // ignored while tilting
    engine::InputModule::injectAcceleration({GetParam().x, 0.0f, -0.9f});
    step();
    EXPECT_NEAR(bridge->h, GetParam().h, 1e-6f);
}

// Tilts of 0.03 and 0.04 give nothing. Beyond the dead zone the whole tilt is multiplied by 1.6,
// with no part taken off: 0.5 gives 0.8. The result is not held to 1 either, as 0.7 gives 1.12.
INSTANTIATE_TEST_SUITE_P(Table, TiltTest,
                         ::testing::Values(TiltCase{0.03f, 0.0f}, TiltCase{-0.04f, 0.0f}, TiltCase{0.5f, 0.8f},
                                           TiltCase{0.7f, 1.12f}, TiltCase{-0.5f, -0.8f}));

TEST_F(BridgeTest, WheelOrArrowSteeringReadsTheAxis) {
    startWith(0, 1);
    engine::InputModule::injectAcceleration({0.5f, 0.0f, -0.9f});  // not used without tilt
    engine::Input::setAxis(vehicle::HorizontalAxis, -0.4f);
    frame(0.0f);  // no step: the axis is what the bridge reads on the next one
    step();
    // Compared with the axis as it reads now and not with the -0.4 put in, so the test does not
    // depend on the axis passing that on unchanged. The check below only wants a clear turn to the
    // negative side, which the positive tilt could not give.
    EXPECT_NEAR(bridge->h, engine::Input::getAxis(vehicle::HorizontalAxis), 1e-6f);
    EXPECT_LT(bridge->h, -0.2f);
}

// The car is put together by hand instead of through startWith, because the wing and the sensor
// have to be attached to the bridge before the scene starts.
TEST_F(BridgeTest, WingAndParkingSensorFollowSportAndReverse) {
    buildHud();
    engine::Object& car = building_->createObject("Car");
    engine::Object& wingObject = car.createChild("Wing");
    wingObject.transform().localPosition = {0.0f, 1.1f, -2.0f};
    auto& wing = wingObject.addComponent<vehicle::RearWing>();
    engine::Object& sensor = car.createChild("Parking Sensor");
    bridge = &car.addComponent<vehicle::CarUserControl>();
    bridge->HasWing = true;
    bridge->wing = wing;
    bridge->hasSensor = true;
    bridge->sensor = sensor;
    startScene();
    step();
    EXPECT_FALSE(wing.getBool("on"));
    EXPECT_FALSE(sensor.activeSelf());

    click(*hud.sport);
    click(*hud.reverse);
    step();
    EXPECT_TRUE(wing.getBool("on"));
    EXPECT_TRUE(sensor.activeSelf()) << "shown while reversing";
    // The wing's "on" changes within a step but the wing itself takes time to move, so a second
    // passes before its end position is checked.
    eng.runFor(1.0);
    EXPECT_EQ(wing.progress(), 1.0f);
    EXPECT_NEAR(wingObject.transform().localPosition.y, 1.1f + wing.raise, 1e-5f) << "deployed";

    click(*hud.sport);
    click(*hud.drive);
    step();
    EXPECT_FALSE(wing.getBool("on"));
    EXPECT_FALSE(sensor.activeSelf());
    eng.runFor(1.0);
    EXPECT_NEAR(wingObject.transform().localPosition.y, 1.1f, 1e-5f) << "folded away again";
}

struct ReadoutCase {
    int metrics;
    float speed;
    const char* text;
};

class ReadoutTest : public BridgeTest, public ::testing::WithParamInterface<ReadoutCase> {};

// The unit is stored before the car exists and switched right after the start. A bridge that read
// it again would show 27.78 m/s as 62 instead of 100.
TEST_P(ReadoutTest, ShowsRoundedSpeedInTheChosenUnit) {
    const ReadoutCase c = GetParam();
    store().setInt(keys::Metrics, c.metrics);
    store().setInt(keys::Pedals, 0);
    buildHud();
    engine::Object& car = building_->createObject("Car");
    engine::Object& readout = car.createChild("Speed Readout");
    auto& text = readout.addComponent<engine::TextMesh3D>();
    bridge = &car.addComponent<vehicle::CarUserControl>();
    bridge->HasSpeedo = true;
    bridge->TextMeshP = true;
    bridge->Speedometer = text;
    startScene();
    store().setInt(keys::Metrics, 1 - c.metrics);  // a later change waits for the next car
    store().setFloat(keys::CarSpeed, c.speed);
    step();
    EXPECT_EQ(text.text(), c.text);
}

// Unit 0 is km/h and 1 is mph: 27.78 * 3.6 rounds to 100 and 26.8224 * 2.237 to 60. At 0.5 m/s the
// readout stays at 0, although 1.8 km/h would round to 2; at 0.6 it shows 2.16 as 2, or 1.34 mph
// as 1.
INSTANTIATE_TEST_SUITE_P(Table, ReadoutTest,
                         ::testing::Values(ReadoutCase{0, 0.5f, "0"}, ReadoutCase{0, 0.6f, "2"},
                                           ReadoutCase{0, 27.78f, "100"}, ReadoutCase{1, 0.6f, "1"},
                                           ReadoutCase{1, 26.8224f, "60"}));

}  // namespace
}  // namespace controlstest
