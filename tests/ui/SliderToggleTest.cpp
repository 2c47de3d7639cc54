// Slider values from code and from a finger, fill rects following them, and toggles.
#include <vector>

#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

// Drives sliders and a toggle from code and from fingers, and collects what their listeners are
// told. The slider() helper hooks the fixture's changes, presses and releases up before the test
// acts, so a test can compare the value a slider holds with the changes it reported. Finger
// positions are chosen so that the distance along the track, divided by its length, gives a round
// value.
class SliderTest : public uitest::UiTest {
protected:
    Slider& slider(SliderDirection dir, Place place) {
        Slider& s = createSlider(root(), "Slider", place, dir);
        s.onValueChanged.add([this](float v) { changes.push_back(v); });
        s.onPress.add([this] { ++presses; });
        s.onRelease.add([this] { ++releases; });
        return s;
    }
    std::vector<float> changes;
    int presses = 0, releases = 0;
};

}  // namespace

TEST_F(SliderTest, SetValueNotifiesAndWithoutNotifyDoesNot) {
    Slider& s = slider(SliderDirection::LeftToRight, topLeft(100, 100, 400, 40));
    start();
    s.setValue(0.25f);
    s.setValueWithoutNotify(0.75f);
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
    s.setValue(2.0f);  // clamped to the range
    // The clamped 2.0 has already left the value at 1, so this call must stay silent. Of the four
    // calls only the first and third are heard.
    s.setValue(1.0f);  // no change, no event
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[0], 0.25f);
    EXPECT_FLOAT_EQ(changes[1], 1.0f);
}

TEST_F(SliderTest, ReleaseResetFromCodeReachesListeners) {
    // An analog pedal springs back to 0 on release; the listener must hear that as a change.
    Slider& s = slider(SliderDirection::LeftToRight, topLeft(100, 100, 400, 40));
    // Sets the value from inside the release callback, so the change event is raised while the
    // release is still being handled.
    s.onRelease.add([&s] { s.setValue(0.0f); });
    start();
    // The track spans x 100..500, so x 400 gives (400 - 100) / 400 = 0.75.
    down(1, {400, 120});
    up(1, {400, 120});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NEAR(changes[0], 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(changes[1], 0.0f);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(SliderTest, DragFollowsTheFingerAndClampsPastTheEnds) {
    Slider& s = slider(SliderDirection::LeftToRight, topLeft(100, 100, 400, 40));
    start({1920, 1080});  // 1.5 pixels per unit: the track spans x 150..750 in pixels
    down(0, {300, 170});
    EXPECT_NEAR(s.value(), 0.25f, 1e-4f);
    // (600 - 150) / 600 = 0.75, although y 900 is far below the track, which ends at 210.
    move(0, {600, 900});  // leaving the track sideways keeps the drag
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    move(0, {2000, 170});
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    move(0, {-50, 170});
    up(0, {-50, 170});
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
}

TEST_F(SliderTest, VerticalSliderGrowsUpwardsAndMovesItsFill) {
    Slider& s = slider(SliderDirection::BottomToTop, topLeft(100, 100, 60, 400));
    start();
    down(0, {130, 400});  // 100 units above the bottom edge at y 500
    EXPECT_NEAR(s.value(), 0.25f, 1e-4f);
    up(0, {130, 400});
    // No frame is run here, so the layout is asked for by hand before the fill's rectangle is
    // read.
    ui().layout();
    Rect fill = s.fillRect->screenRect();
    EXPECT_NEAR(fill.y, 400.0f, 0.01f);
    EXPECT_NEAR(fill.y + fill.h, 500.0f, 0.01f);
}

TEST_F(SliderTest, SliderRangeAndWholeNumbers) {
    Slider& s = slider(SliderDirection::LeftToRight, topLeft(100, 100, 400, 40));
    s.minValue = 0.0f;
    s.maxValue = 10.0f;
    s.wholeNumbers = true;
    start();
    // A third of the way is 3.3 on the 0..10 range and snaps to 3. The normalized value follows
    // the snapped one: 0.3, not 0.33.
    down(0, {100 + 400 * 0.33f, 120});
    EXPECT_FLOAT_EQ(s.value(), 3.0f);
    EXPECT_NEAR(s.normalizedValue(), 0.3f, 1e-5f);
}

TEST_F(SliderTest, TwoFingersOneOnASliderOneOnAButton) {
    // Analog throttle dragged while the other thumb holds the handbrake.
    Slider& s = slider(SliderDirection::BottomToTop, topLeft(1100, 300, 100, 400));
    Button& hb = createButton(root(), "HandBrake", topLeft(100, 500, 200, 150), "HB");
    int hbPress = 0, hbRelease = 0;
    hb.onPress.add([&] { ++hbPress; });
    hb.onRelease.add([&] { ++hbRelease; });
    start();
    down(4, {1150, 600});
    down(7, {200, 575});
    move(4, {1150, 400});
    // The track runs from y 700 up to y 300, so y 400 is 300 of its 400 units: 0.75.
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    EXPECT_TRUE(hb.isPressed());
    up(4, {1150, 400});
    EXPECT_TRUE(hb.isPressed());
    up(7, {200, 575});
    EXPECT_EQ(hbPress, 1);
    EXPECT_EQ(hbRelease, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(SliderTest, ToggleFlipsOnClickAndShowsItsCheck) {
    Toggle& t = createToggle(root(), "Toggle", topLeft(100, 100, 40, 40), "Sound", false);
    std::vector<bool> seen;
    t.onValueChanged.add([&](bool on) { seen.push_back(on); });
    start();
    Graphic* check = t.checkGraphic.get();
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->enabled());
    tap(0, {120, 120});
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(check->enabled());
    down(0, {120, 120});
    up(0, {600, 600});  // lifted elsewhere: no flip
    // Switched off silently first, as the tap left it on; only then is setIsOn(true) a real
    // change. The two entries seen are the tap and that call.
    t.setIsOnWithoutNotify(false);
    t.setIsOn(true);
    EXPECT_EQ(seen, std::vector<bool>({true, true}));
}
