// Pointer routing: topmost target, press/release/click order, several fingers at once, and
// the same path fed from engine::Input as the game gets it.
#include <string>
#include <vector>

#include "engine/input/InputModule.h"
#include "engine/ui/CanvasGroup.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

// Sends touches to buttons and compares the shared events log with the exact lines expected, so a
// missing, extra or misplaced callback fails the test. Most tests call the canvas directly through
// down(), move() and up(), where events are logged before the call returns. The later ones inject
// touches into an InputModule instead, and there nothing is logged until frames are run. Widgets
// go under the root before start(), which lays them out at 1280x720, so canvas units and pixels
// are the same.
class PointerRoutingTest : public uitest::UiTest {
protected:
    // A button that writes "name:event" lines into the shared log.
    Button& recordedButton(Object& parent, const std::string& name, Place place) {
        Button& b = createButton(parent, name, place, name);
        // The name is captured by value: the parameter is a reference, and the callback runs long
        // after this function has returned.
        b.onPress.add([this, name] { events.push_back(name + ":press"); });
        b.onRelease.add([this, name] { events.push_back(name + ":release"); });
        b.onClick.add([this, name] { events.push_back(name + ":click"); });
        return b;
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(PointerRoutingTest, PressReleaseClickOrder) {
    recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    start();
    down(0, {150, 150});
    EXPECT_EQ(events, Events({"A:press"}));
    up(0, {160, 160});
    EXPECT_EQ(events, Events({"A:press", "A:release", "A:click"}));
}

TEST_F(PointerRoutingTest, ReleasedOutsideGivesReleaseButNoClick) {
    Button& a = recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    recordedButton(root(), "B", topLeft(400, 100, 200, 100));
    start();
    down(0, {150, 150});
    // The press is checked before the drag, so the final check that it is gone proves the release
    // cleared it.
    EXPECT_TRUE(a.isPressed());
    // Dragged off and lifted over another button: only the pressed one hears about it.
    move(0, {450, 150});
    up(0, {450, 150});
    EXPECT_EQ(events, Events({"A:press", "A:release"}));
    EXPECT_FALSE(a.isPressed());
}

TEST_F(PointerRoutingTest, CanceledTouchReleasesWithoutClick) {
    recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    start();
    down(3, {150, 150});
    // Cancelling goes straight to the canvas because the fixture's helpers cover only began, moved
    // and ended. The position is still inside the button, so the missing click comes from the
    // phase and not from where the finger was.
    canvas().handlePointer(3, TouchPhase::Canceled, {150, 150});
    EXPECT_EQ(events, Events({"A:press", "A:release"}));
}

TEST_F(PointerRoutingTest, TwoFingersHoldTwoButtonsAtOnce) {
    // Throttle held with one thumb while the other works the brake.
    recordedButton(root(), "Throttle", topLeft(1000, 500, 200, 150));
    recordedButton(root(), "Brake", topLeft(100, 500, 200, 150));
    start();
    down(1, {1100, 575});
    down(2, {200, 575});
    // A small slide that stays inside the throttle (x 1000..1200, y 500..650) while the brake is
    // worked; it must neither release the throttle nor cost it its click.
    move(1, {1110, 580});
    up(2, {200, 575});
    EXPECT_EQ(events, Events({"Throttle:press", "Brake:press", "Brake:release", "Brake:click"}));
    up(1, {1110, 580});
    // Release comes before click, so the last two entries are read from the back.
    EXPECT_EQ(events.back(), "Throttle:click");
    EXPECT_EQ(events[events.size() - 2], "Throttle:release");
}

TEST_F(PointerRoutingTest, SecondFingerOnAHeldButtonDoesNotReleaseIt) {
    Button& a = recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    start();
    down(1, {120, 120});
    down(2, {250, 150});
    // Finger 1 lifts inside and earns its click, but the release waits until no finger holds the
    // button.
    up(1, {120, 120});
    EXPECT_TRUE(a.isPressed());
    EXPECT_EQ(events, Events({"A:press", "A:click"}));
    // Finger 2 is the last one down and lifts at (900, 600), outside the button, so it adds the
    // release without a second click.
    up(2, {900, 600});
    EXPECT_EQ(events, Events({"A:press", "A:click", "A:release"}));
}

TEST_F(PointerRoutingTest, LaterSiblingIsOnTopAndLabelsPassToTheirButton) {
    recordedButton(root(), "Under", topLeft(100, 100, 300, 200));
    recordedButton(root(), "Over", topLeft(200, 150, 100, 100));
    start();
    tap(0, {250, 200});  // inside "Over", which is drawn above "Under"
    // "Over" covers x 200..300 and y 150..250, so (120, 120) lies on "Under" alone.
    tap(0, {120, 120});
    EXPECT_EQ(events, Events({"Over:press", "Over:release", "Over:click", "Under:press", "Under:release", "Under:click"}));
}

TEST_F(PointerRoutingTest, HigherCanvasGetsThePointerFirst) {
    // Both buttons have the same rectangle, so position can't decide. "Bottom" is even created
    // last, which shows that the canvas order of 5 counts and not the order of creation.
    Canvas& top = createCanvas(scene(), "Top", 5);
    recordedButton(top.object(), "TopButton", topLeft(100, 100, 200, 100));
    recordedButton(root(), "Bottom", topLeft(100, 100, 200, 100));
    start();
    tap(0, {150, 150});
    EXPECT_EQ(events, Events({"TopButton:press", "TopButton:release", "TopButton:click"}));
}

TEST_F(PointerRoutingTest, BlockersAndDisabledWidgetsTakeNoPress) {
    Button& off = recordedButton(root(), "Off", topLeft(100, 100, 200, 100));
    off.interactable = false;
    recordedButton(root(), "Under", topLeft(400, 100, 200, 100));
    // A plain image over "Under" swallows the tap; one that is not a raycast target does not.
    Image& blocker = createImage(root(), "Blocker", topLeft(400, 100, 100, 100));
    // "Under" spans x 400..600: the blocker takes its left half and the glass its right half. The
    // taps at x 450 and x 550 therefore hit the same button through different covers.
    Image& glass = createImage(root(), "Glass", topLeft(500, 100, 100, 100));
    glass.raycastTarget = false;
    start();
    tap(0, {150, 150});
    tap(0, {450, 150});
    EXPECT_TRUE(events.empty());
    tap(0, {550, 150});
    EXPECT_EQ(events, Events({"Under:press", "Under:release", "Under:click"}));
    (void)blocker;
}

TEST_F(PointerRoutingTest, GroupsSwitchTheirWidgetsOffOrLetPointersThrough) {
    recordedButton(root(), "Below", topLeft(100, 100, 200, 100));
    RectTransform& panel = createRect(root(), "Panel", topLeft(0, 0, 1280, 720));
    CanvasGroup& group = panel.object().addComponent<CanvasGroup>();
    recordedButton(panel.object(), "A", topLeft(100, 100, 200, 100));
    start();
    // Not interactable: the panel's button is deaf but still covers the one below.
    group.interactable = false;
    // The log staying empty proves two things: "A" is deaf, and "Below", which has the same
    // rectangle, is not reached through it.
    tap(0, {150, 150});
    EXPECT_TRUE(events.empty());
    // Invisible or not blocking: pointers go through to the widget below.
    group.interactable = true;
    // Alpha and blocksRaycasts are tried one at a time, with alpha put back to 1 before the second
    // tap, so each has to let the pointer through on its own.
    group.alpha = 0.0f;
    tap(0, {150, 150});
    group.alpha = 1.0f;
    group.blocksRaycasts = false;
    tap(0, {150, 150});
    EXPECT_EQ(events, Events({"Below:press", "Below:release", "Below:click", "Below:press", "Below:release", "Below:click"}));
    group.blocksRaycasts = true;
    // With both settings restored the panel's button covers the lower one again, so the group's
    // state is read at the time of the tap and not fixed at start().
    tap(0, {150, 150});
    EXPECT_EQ(events.back(), "A:click");
}

TEST_F(PointerRoutingTest, HidingAHeldButtonReleasesIt) {
    // A pedal whose panel disappears under the finger must not stay pressed.
    Button& a = recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    start();
    down(1, {150, 150});
    // No frame is run and no pointer event sent after this, so the release has to come from the
    // deactivation itself.
    a.object().setActive(false);
    EXPECT_EQ(events, Events({"A:press", "A:release"}));
    // The finger still lifts later; that must add neither a second release nor a click to the two
    // lines already logged.
    up(1, {150, 150});
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PointerRoutingTest, PressTintsTheButton) {
    Button& a = recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    start();
    Graphic* g = a.targetGraphic.get();
    ASSERT_NE(g, nullptr);
    down(0, {150, 150});
    EXPECT_EQ(g->tint(), a.pressedColor);
    up(0, {150, 150});
    // No frame runs between the pointer call and the check, so the tint has to change at once in
    // both directions.
    EXPECT_EQ(g->tint(), a.normalColor);
}

TEST_F(PointerRoutingTest, TouchesFromInputReachTheButtons) {
    // The game's path: the input module's touches, read by the canvas each frame.
    InputModule input(InputModule::Options{});
    // The module lives on this test's stack while the engine belongs to the fixture and outlives
    // it, so it has to be removed before the test returns.
    eng_.addModule(&input);
    recordedButton(root(), "Throttle", topLeft(1000, 500, 200, 150));
    recordedButton(root(), "Brake", topLeft(100, 500, 200, 150));
    start();
    // The window has the same size as the canvas screen, so injected coordinates reach the buttons
    // unscaled.
    Input::setWindowSize({1280, 720});
    InputModule::injectTouch(1, TouchPhase::Began, {1100, 575});
    InputModule::injectTouch(2, TouchPhase::Began, {200, 575});
    eng_.runFrames(2);
    EXPECT_EQ(events, Events({"Throttle:press", "Brake:press"}));
    InputModule::injectTouch(1, TouchPhase::Ended, {1100, 575});
    eng_.runFrames(2);
    EXPECT_EQ(events, Events({"Throttle:press", "Brake:press", "Throttle:release", "Throttle:click"}));
    // The move and the lift are injected together, before any frame. (700, 300) is outside the
    // brake (x 100..300, y 500..650), so the last event is a release and no click follows.
    InputModule::injectTouch(2, TouchPhase::Moved, {700, 300});
    InputModule::injectTouch(2, TouchPhase::Ended, {700, 300});
    eng_.runFrames(2);
    EXPECT_EQ(events.back(), "Brake:release");
    eng_.removeModule(&input);
}

TEST_F(PointerRoutingTest, WidgetHiddenByAnEarlierTouchOfTheSameFrameTakesNoPress) {
    InputModule input(InputModule::Options{});
    eng_.addModule(&input);
    Button& close = recordedButton(root(), "Close", topLeft(100, 100, 200, 100));
    Button& behind = recordedButton(root(), "Behind", topLeft(400, 100, 200, 100));
    // The callback holds a Ref and tests it before use, rather than keeping a bare pointer to the
    // other button.
    Ref<Button> behindRef(&behind);
    close.onClick.add([behindRef] {
        if (behindRef) behindRef->object().setActive(false);
    });
    start();
    InputModule::injectTouch(1, TouchPhase::Began, {150, 150});
    eng_.runFrames(1);
    InputModule::injectTouch(1, TouchPhase::Ended, {150, 150});
    // Queued after the lift that hides "Behind" and handled in the same frame. If targets were
    // picked for the whole batch before callbacks ran, this touch would still press the hidden
    // button.
    InputModule::injectTouch(2, TouchPhase::Began, {450, 150});
    eng_.runFrames(1);
    EXPECT_EQ(events, Events({"Close:press", "Close:release", "Close:click"}));
    InputModule::injectTouch(2, TouchPhase::Ended, {450, 150});
    eng_.runFrames(2);
    eng_.removeModule(&input);
}

TEST_F(PointerRoutingTest, HighDpiTouchesAreScaledToTheDrawnPixels) {
    // The renderer draws at 2560x1440 while touches arrive in 1280x720 window coordinates.
    InputModule input(InputModule::Options{});
    eng_.addModule(&input);
    recordedButton(root(), "Corner", {Vec2(1.0f), Vec2(-20, -20), Vec2(100, 60)});
    start();
    Input::setWindowSize({1280, 720});
    // Drawing at 2560x1440 makes the scale 2, so the button covers x 2320..2520 and y 1280..1400
    // in pixels. The touch at (1210, 670) has to become (2420, 1340), its centre; taken unscaled
    // it would miss.
    buildDrawList(scene(), {2560, 1440});
    InputModule::injectTouch(1, TouchPhase::Began, {1210, 670});
    eng_.runFrames(1);
    InputModule::injectTouch(1, TouchPhase::Ended, {1210, 670});
    eng_.runFrames(2);
    EXPECT_EQ(events, Events({"Corner:press", "Corner:release", "Corner:click"}));
    eng_.removeModule(&input);
}

TEST_F(PointerRoutingTest, CloneOfAHeldButtonStartsUntouched) {
    Button& a = recordedButton(root(), "A", topLeft(100, 100, 200, 100));
    start();
    down(1, {150, 150});
    // Cloned while finger 1 is down, so a copy that took over the pressed state would have no
    // finger of its own to release it.
    Object& copy = a.object().clone(&root());
    Button* b = copy.getComponent<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a.isPressed());
    EXPECT_FALSE(b->isPressed());
    up(1, {150, 150});
}
