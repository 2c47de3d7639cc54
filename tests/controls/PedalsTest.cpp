// The pedal panel and the drive selector driven through their own widgets and the keyboard.
#include <cmath>

#include "controls/ControlsFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "vehicle/ControlColours.h"
#include "vehicle/Gearbox.h"
#include "vehicle/Pedals.h"

namespace controlstest {
namespace {

using engine::Key;
namespace colours = vehicle::colours;

// Drives the panels as a player would and reads the outcome back from the store and the lamp
// colours. Tests call startHud first, because shown() and lamp() follow pointers that the built
// HUD supplies.
class PedalsTest : public ControlsTest {
protected:
    // A HUD with the given side and pedal type, started, with fuel in the tank.
    void startHud(int lr = 0, int pedals = 0) {
        // The side and pedal type go in before the HUD is built and the scene starts. shown()
        // later reads the same two keys, so they must stay unchanged for the rest of a test.
        store().setInt(keys::LR, lr);
        store().setInt(keys::Pedals, pedals);
        buildHud();
        startScene();
        // Fuel comes after the scene start and is needed for throttle tests: with Fuel at 0 a
        // press leaves Acc at 0.
        store().setInt(keys::Fuel, 1);
    }
    // Finds the panel through the same layoutFor mapping that the vehicle code offers, so helpers
    // built on it need no panel number. The LayoutCase table pins the mapping itself.
    const scenes::hud::PedalLayout& shown() {
        return hud.pedal[size_t(vehicle::Pedals::layoutFor(store().getInt(keys::LR), store().getInt(keys::Pedals)))];
    }
    // Index 0 is the sport lamp, 1 is R and 2 is D.
    engine::ui::Color lamp(int i) const { return hud.gearbox->Gears[size_t(i)]->color; }
    engine::ui::Color cruiseLamp() const { return hud.gearbox->CruiseControl->color; }
    // Drags the visible throttle slider to travel t and holds it there.
    void holdThrottleSlider(float t, int finger = 0) {
        engine::ui::Slider& s = *shown().throttleSlider;
        // Only the Began phase is sent, so the finger stays down until releaseThrottleSlider runs
        // with the same finger number. The panel must have sliders, so startHud needs pedals = 1.
        pointer(finger, engine::TouchPhase::Began, sliderPoint(s, t));
    }
    void releaseThrottleSlider(float t, int finger = 0) {
        pointer(finger, engine::TouchPhase::Ended, sliderPoint(*shown().throttleSlider, t));
    }
    // The cruise button toggles, so cruise must be off before this call or the click would switch
    // it off. The speed is stored in metres per second: 80 km/h becomes about 22.2.
    void engageCruiseAt(float kph) {
        store().setFloat(keys::CarSpeed, kph / 3.6f);
        click(*hud.cruise);
    }
};

TEST_F(PedalsTest, SceneStartResetsKeysAndEndsInDriveWithTheDLampLit) {
    // Whatever the last drive left behind, including R and a countdown lock.
    for (auto k : {keys::Acc, keys::Brk, keys::HandB, keys::Sport, keys::CruiseC, keys::NoInput, keys::ReverseL,
                   keys::DRL, keys::LowBeam, keys::HighBeam, keys::DragStart, keys::RaceLaps, keys::Nrev})
        store().setInt(k, 1);
    // Drive 0 means R and 1 means D. With ReverseL set as well, the start has to undo a complete
    // reverse state.
    store().setInt(keys::Drive, 0);
    store().setFloat(keys::CarSpeed, 12.0f);
    store().setFloat(keys::CruiseCSpeed, 12.0f);
    startHud();

    EXPECT_EQ(store().getInt(keys::Drive), 1);
    EXPECT_EQ(store().getInt(keys::ReverseL), 0);
    EXPECT_EQ(lamp(2), colours::White) << "D lit";
    EXPECT_EQ(lamp(1), colours::IdleLamp) << "R dimmed";
    // The same keys as above except ReverseL, which already has its own check.
    for (auto k : {keys::Acc, keys::Brk, keys::HandB, keys::Sport, keys::CruiseC, keys::NoInput, keys::DRL,
                   keys::LowBeam, keys::HighBeam, keys::DragStart, keys::RaceLaps, keys::Nrev})
        EXPECT_EQ(store().getInt(k), 0) << k;
    EXPECT_EQ(store().getFloat(keys::CarSpeed), 0.0f);
    EXPECT_EQ(store().getFloat(keys::CruiseCSpeed), 0.0f);
    // The first throttle press therefore drives forward.
    down(*shown().throttle);
    // The sign carries the direction: 1 is forward, and in R the same press writes -1.
    EXPECT_EQ(store().getInt(keys::Acc), 1);
}

// One row of the layout table: lr 0 puts the pedals on the right and 1 on the left, pedals 0 means
// buttons and 1 sliders, and shownPanel is the index into hud.pedal.
struct LayoutCase {
    int lr, pedals, shownPanel;
    bool pedalsOnLeft;
};

class PedalLayoutTest : public PedalsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PedalLayoutTest, ShowsExactlyTheMatchingPanelOppositeTheSteering) {
    const LayoutCase c = GetParam();
    startHud(c.lr, c.pedals);
    // All four panels are checked, so a second panel left active fails just as a missing one does.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hud.pedal[size_t(i)].panel->activeSelf(), i == c.shownPanel) << "panel " << i;
    // A button panel has a throttle button, while a slider panel leaves that pointer null.
    // Comparing the two conditions covers both directions in one line.
    EXPECT_EQ(hud.pedal[size_t(c.shownPanel)].throttle != nullptr, c.pedals == 0) << "buttons or sliders";

    // Half of the 1280 pixel screen width. The 360 below is half of its 720 pixel height, and y
    // grows downwards, so larger means lower.
    const float middle = 640.0f;
    const auto& visible = hud.pedal[size_t(c.shownPanel)];
    // Button and slider are different types, so both branches are cast to their shared base to
    // give the conditional one type.
    engine::Component& throttle = c.pedals == 0 ? static_cast<engine::Component&>(*visible.throttle)
                                                : static_cast<engine::Component&>(*visible.throttleSlider);
    EXPECT_EQ(centreOf(throttle).x < middle, c.pedalsOnLeft);
    EXPECT_GT(centreOf(throttle).y, 360.0f) << "pedals sit at the bottom";
    // The selector column stands beside the pedals, on their half of the screen.
    EXPECT_EQ(centreOf(*hud.drive).x < middle, c.pedalsOnLeft);
}

// The four rows cover each pairing of side and pedal type. The panel numbers follow no simple
// formula: (0,0) gives 1, (0,1) gives 2, (1,0) gives 0 and (1,1) gives 3.
INSTANTIATE_TEST_SUITE_P(Table, PedalLayoutTest,
                         ::testing::Values(LayoutCase{0, 0, 1, false}, LayoutCase{0, 1, 2, false},
                                           LayoutCase{1, 0, 0, true}, LayoutCase{1, 1, 3, true}));

TEST_F(PedalsTest, ThrottleButtonFollowsTheSelector) {
    startHud();
    down(*shown().throttle);
    EXPECT_EQ(store().getInt(keys::Acc), 1);
    up(*shown().throttle);
    EXPECT_EQ(store().getInt(keys::Acc), 0);

    click(*hud.reverse);
    EXPECT_EQ(store().getInt(keys::Drive), 0);
    EXPECT_EQ(store().getInt(keys::ReverseL), 1);
    EXPECT_EQ(lamp(1), colours::White);
    EXPECT_EQ(lamp(2), colours::IdleLamp);
    // The button is the same one as before; only the selector has changed, so the minus sign can
    // come from nothing else.
    down(*shown().throttle);
    EXPECT_EQ(store().getInt(keys::Acc), -1);
    up(*shown().throttle);
    EXPECT_EQ(store().getInt(keys::Acc), 0);
}

TEST_F(PedalsTest, ThrottleSliderInReverseWritesMinusItsTravelAndSpringsBack) {
    startHud(0, 1);
    click(*hud.reverse);
    holdThrottleSlider(0.5f);
    // The travel is read back instead of taken as 0.5, since a screen position need not map to
    // exactly half. PedalPush can then be compared closely with what the slider really holds.
    const float travel = shown().throttleSlider->value();
    ASSERT_NEAR(travel, 0.5f, 0.02f);
    EXPECT_EQ(store().getInt(keys::Acc), -1);
    EXPECT_FLOAT_EQ(store().getFloat(keys::PedalPush), -travel);

    releaseThrottleSlider(0.5f);
    EXPECT_EQ(shown().throttleSlider->value(), 0.0f) << "released slider springs back";
    EXPECT_EQ(store().getFloat(keys::PedalPush), 0.0f);
    EXPECT_EQ(store().getInt(keys::Acc), 0);
}

TEST_F(PedalsTest, SliderAtExactlyZeroCountsAsReleased) {
    startHud(1, 1);
    holdThrottleSlider(0.6f);
    ASSERT_EQ(store().getInt(keys::Acc), 1);
    // The finger is still down and only slides past the end. The value is clamped to 0, and zero
    // travel alone has to clear both Acc and PedalPush.
    pointer(0, engine::TouchPhase::Moved, sliderPoint(*shown().throttleSlider, -0.2f));  // below the track
    EXPECT_EQ(shown().throttleSlider->value(), 0.0f);
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_EQ(store().getFloat(keys::PedalPush), 0.0f);
}

TEST_F(PedalsTest, BrakeSliderWritesTravelAndHeldFlag) {
    startHud(0, 1);
    engine::ui::Slider& brake = *shown().brakeSlider;
    pointer(0, engine::TouchPhase::Began, sliderPoint(brake, 0.75f));
    // Brake travel is stored as a positive number in its own key, next to a 0 or 1 flag in Brk.
    // Letting go has to clear both.
    EXPECT_NEAR(store().getFloat(keys::PedalPushBrk), 0.75f, 0.02f);
    EXPECT_EQ(store().getInt(keys::Brk), 1);
    pointer(0, engine::TouchPhase::Ended, sliderPoint(brake, 0.75f));
    EXPECT_EQ(store().getFloat(keys::PedalPushBrk), 0.0f);
    EXPECT_EQ(store().getInt(keys::Brk), 0);
}

// Exactly 24 km/h as the cruise test sees it: the speed whose product with 3.6 is 24.
float exactly24kph() {
    // The division is rounded, so multiplying back may miss 24 by a hair. The loops move s one
    // representable float at a time, first down to 24 or below, then up to 24 or above.
    float s = 24.0f / 3.6f;
    while (s * 3.6f > 24.0f) s = std::nextafter(s, 0.0f);
    while (s * 3.6f < 24.0f) s = std::nextafter(s, 100.0f);
    return s;
}

TEST_F(PedalsTest, CruiseButtonEngagesOnlyAbove24KphInDrive) {
    startHud();
    const float at24 = exactly24kph();
    // The search could step over 24 if no float gave that exact product, so the test stops here
    // unless the boundary was really hit.
    ASSERT_EQ(at24 * 3.6f, 24.0f);
    store().setFloat(keys::CarSpeed, at24);
    click(*hud.cruise);
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "strictly above 24 km/h";

    click(*hud.reverse);
    // 80 km/h is well above the limit, so only the selector being in R can refuse the press.
    engageCruiseAt(80.0f);
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "never in R";

    click(*hud.drive);
    engageCruiseAt(80.0f);
    EXPECT_EQ(store().getInt(keys::CruiseC), 1);
    // The target is the car's speed at the moment of the click, in metres per second like
    // CarSpeed.
    EXPECT_FLOAT_EQ(store().getFloat(keys::CruiseCSpeed), 80.0f / 3.6f);
    EXPECT_EQ(cruiseLamp(), colours::Green);

    // The speed is still 80 km/h, so cruise ends because of the second click and not because of
    // the limit.
    click(*hud.cruise);  // the button toggles
    EXPECT_EQ(store().getInt(keys::CruiseC), 0);
    EXPECT_EQ(cruiseLamp(), colours::White);
}

TEST_F(PedalsTest, PedalsSelectorAndHandbrakeDropCruiseButThrottleReleaseDoesNot) {
    startHud();
    engine::ui::Button& throttle = *shown().throttle;
    engine::ui::Button& brake = *shown().brake;

    engageCruiseAt(80.0f);
    down(throttle);
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "throttle press";
    // Cruise is engaged again with the throttle still held, which leaves the release as the event
    // under test.
    engageCruiseAt(80.0f);
    up(throttle);
    EXPECT_EQ(store().getInt(keys::CruiseC), 1) << "throttle release keeps cruising";
    key(Key::W, true);
    frame();
    key(Key::W, false);
    // This click turns cruise on only if the W press in the frame before has dropped it, because
    // the button toggles. The next frame then runs with W up.
    engageCruiseAt(80.0f);
    frame();
    EXPECT_EQ(store().getInt(keys::CruiseC), 1) << "W released";

    // Cruise is still on from the W check, so the brake has something to drop.
    down(brake);
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "brake press";
    up(brake);

    engageCruiseAt(80.0f);
    click(*hud.sport);
    EXPECT_EQ(store().getInt(keys::CruiseC), 1) << "sport leaves cruise alone";
    // D was selected all along, so it is the click itself that ends cruise, even without a change
    // of direction.
    click(*hud.drive);
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "selecting D";
    EXPECT_EQ(cruiseLamp(), colours::White);

    engageCruiseAt(80.0f);
    engine::AudioSource& handbrakeSound = *hud.gearbox->handBrSound;
    down(*hud.handbrake);
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "handbrake";
    EXPECT_EQ(store().getInt(keys::HandB), 1);
    EXPECT_TRUE(handbrakeSound.isPlaying());
    // The sound is stopped by hand so that isPlaying() after the release can be true only if the
    // release started it again.
    handbrakeSound.stop();
    up(*hud.handbrake);
    EXPECT_EQ(store().getInt(keys::HandB), 0);
    EXPECT_FALSE(handbrakeSound.isPlaying()) << "releasing the handbrake is silent";
}

TEST_F(PedalsTest, SportButtonTogglesItsLamp) {
    startHud();
    click(*hud.sport);
    EXPECT_EQ(store().getInt(keys::Sport), 1);
    EXPECT_EQ(lamp(0), colours::Red);
    click(*hud.sport);
    EXPECT_EQ(store().getInt(keys::Sport), 0);
    EXPECT_EQ(lamp(0), colours::SportOff);
}

TEST_F(PedalsTest, EmptyTankRefusesThrottleButNotBrakeOrSelector) {
    startHud(0, 0);
    engine::log::Capture log;
    // Cruise is engaged while there is still fuel; the tank is emptied afterwards so that the
    // refused press has a cruise to drop.
    engageCruiseAt(80.0f);
    store().setInt(keys::Fuel, 0);
    down(*shown().throttle);
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_TRUE(log.contains("EMPTY GAS TANK!"));
    EXPECT_EQ(store().getInt(keys::CruiseC), 0) << "a refused press still drops cruise";
    up(*shown().throttle);

    down(*shown().brake);
    EXPECT_EQ(store().getInt(keys::Brk), 1);
    up(*shown().brake);
    click(*hud.reverse);
    EXPECT_EQ(store().getInt(keys::Drive), 0);
}

TEST_F(PedalsTest, EmptyTankZeroesTheSliderThrottle) {
    startHud(1, 1);
    store().setInt(keys::Fuel, 0);
    engine::log::Capture log;
    holdThrottleSlider(0.7f);
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_EQ(store().getFloat(keys::PedalPush), 0.0f);
    // Counted instead of merely searched for, so that one refused drag may not repeat the message.
    EXPECT_EQ(log.count("EMPTY GAS TANK!"), 1u);
}

TEST_F(PedalsTest, TankRunningDryCutsAThrottleThatIsHeld) {
    startHud();
    key(Key::W, true);
    frame();
    ASSERT_EQ(store().getInt(keys::Acc), 1);
    // No new key event arrives in these frames, so Acc has to last for as long as W is down.
    frames(3);
    EXPECT_EQ(store().getInt(keys::Acc), 1) << "held";
    // W stays down and sends nothing new, so the cut must come from looking at the fuel while the
    // throttle is held, not only at the press.
    store().setInt(keys::Fuel, 0);  // the dashboard found the tank empty
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    key(Key::W, false);
    frame();
}

TEST_F(PedalsTest, KeyboardWAndSDriveThePedals) {
    startHud();
    key(Key::W, true);
    // Both keys go down before the same frame, so neither pedal may shut out the other.
    key(Key::S, true);
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 1);
    EXPECT_EQ(store().getInt(keys::Brk), 1);
    key(Key::W, false);
    key(Key::S, false);
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_EQ(store().getInt(keys::Brk), 0);
}

TEST_F(PedalsTest, CountdownLockIgnoresPedalsButNotTheSelector) {
    startHud(0, 1);
    // The lock is set after startHud because the scene start clears NoInput.
    store().setInt(keys::NoInput, 1);
    holdThrottleSlider(0.8f);
    releaseThrottleSlider(0.8f);
    pointer(0, engine::TouchPhase::Began, sliderPoint(*shown().brakeSlider, 0.8f));
    pointer(0, engine::TouchPhase::Ended, sliderPoint(*shown().brakeSlider, 0.8f));
    key(Key::W, true);
    frame();
    key(Key::W, false);
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_EQ(store().getFloat(keys::PedalPush), 0.0f);
    EXPECT_EQ(store().getInt(keys::Brk), 0);
    EXPECT_EQ(store().getFloat(keys::PedalPushBrk), 0.0f);
    click(*hud.reverse);
    EXPECT_EQ(store().getInt(keys::Drive), 0);

    store().setInt(keys::NoInput, 0);  // the countdown is over
    holdThrottleSlider(0.8f);
    // The selector was moved to R during the lock, hence -1 once the pedals answer again.
    EXPECT_EQ(store().getInt(keys::Acc), -1);
}

// F, R and G are read once per physics step, while key-down flags last one frame: a
// frame may run two steps or none, and a press must count exactly once either way.
TEST_F(PedalsTest, SelectorKeysCountOnceWhateverTheStepsPerFrame) {
    startHud();
    const uint64_t before = eng.physicsSteps();
    key(Key::G, true);
    frame(0.04f);  // two physics steps
    // Guards the premise: a physics step is 0.02 s, so a 0.04 s frame has to run two of them, or
    // the toggle check would prove nothing.
    ASSERT_EQ(eng.physicsSteps() - before, 2u);
    EXPECT_EQ(store().getInt(keys::Sport), 1) << "toggled once, not twice";
    key(Key::G, false);
    frame(0.04f);
    EXPECT_EQ(store().getInt(keys::Sport), 1);

    const uint64_t mid = eng.physicsSteps();
    key(Key::G, true);
    key(Key::R, true);
    // The key-down flags come and go in a frame without a step, so the presses have to be
    // remembered until one runs.
    frame(0.0f);  // no physics step at all
    ASSERT_EQ(eng.physicsSteps(), mid);
    EXPECT_EQ(store().getInt(keys::Sport), 1) << "not before a step";
    key(Key::G, false);
    key(Key::R, false);
    frame(0.0f);
    ASSERT_EQ(eng.physicsSteps(), mid);
    // Sport was 1, so the remembered G turns it to 0, and the remembered R selects reverse.
    frame(0.02f);  // the step comes; the presses still count
    EXPECT_EQ(store().getInt(keys::Sport), 0);
    EXPECT_EQ(store().getInt(keys::Drive), 0);
    EXPECT_EQ(store().getInt(keys::ReverseL), 1);
    // A G counted a second time would turn Sport back to 1.
    frames(10);
    EXPECT_EQ(store().getInt(keys::Sport), 0) << "no replay of an old press";

    key(Key::F, true);
    frame(0.04f);
    key(Key::F, false);
    frame();
    EXPECT_EQ(store().getInt(keys::Drive), 1);
    EXPECT_EQ(lamp(2), colours::White);

    // While the game is paused no step runs, and a press then is not kept for later.
    engine::Time::setScale(0.0f);
    // D is selected at this point, so an R kept through the pause would show up as Drive 0 in the
    // last check.
    key(Key::R, true);
    frame();
    key(Key::R, false);
    frame();
    engine::Time::setScale(1.0f);
    frames(5);
    EXPECT_EQ(store().getInt(keys::Drive), 1);
}

}  // namespace
}  // namespace controlstest
