// Animated panels: the "on" parameter, real-time animation while paused, and input blocking.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelAnimator.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

// Puts a panel with one button on the canvas and drives its PanelAnimator through the bool "on",
// then reads the group's alpha, the panel's anchored position and the click count to see what came
// of it. Settings that must hold from the first frame are made before start(). After it the tests
// run frames by hand, 60 to the second, so they can look at the panel halfway through a movement.
class PanelAnimatorTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Image& bg = createImage(root(), "Panel", topLeft(100, 100, 400, 300));
        panel = &bg.object().addComponent<PanelAnimator>();
        panel->hiddenOffset = {1280, 0};
        Button& b = createButton(bg.object(), "Inside", topLeft(50, 50, 200, 80), "Go");
        b.onClick.add([this] { ++clicks; });
    }
    // SetUp adds no CanvasGroup itself and the pointer is dereferenced unchecked, so the animator
    // has to have one on its object by the time this is called.
    CanvasGroup& group() { return *panel->object().getComponent<CanvasGroup>(); }
    Vec2 position() { return rectOf(panel->object()).anchoredPosition; }
    // The button's corner is at 100 + 50 = 150 on both axes, so it covers x 150..350 and y
    // 150..230 once the panel is at rest.
    void tapInside() { tap(0, {200, 190}); }

    PanelAnimator* panel = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(PanelAnimatorTest, StartsHiddenAndSlidesInOverAQuarterSecondWhilePaused) {
    start();
    EXPECT_FALSE(panel->getBool("on"));
    EXPECT_FLOAT_EQ(group().alpha, 0.0f);
    EXPECT_FLOAT_EQ(position().x, 100.0f + 1280.0f);

    Time::setScale(0.0f);  // menus animate on real time
    panel->setBool("on", true);
    eng_.runFrames(6);  // 0.1 s: on its way
    EXPECT_GT(position().x, 100.0f);
    EXPECT_LT(position().x, 1380.0f);
    eng_.runFrames(12);  // 0.3 s in all
    EXPECT_FLOAT_EQ(position().x, 100.0f);
    EXPECT_FLOAT_EQ(group().alpha, 1.0f);
    EXPECT_FALSE(panel->animating());
    tapInside();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelAnimatorTest, SwitchingOffBlocksInputAtOnceAndHidesAfterTheAnimation) {
    panel->startOn = true;
    panel->motion = PanelMotion::Fade;
    start();
    tapInside();
    EXPECT_EQ(clicks, 1);
    panel->setBool("on", false);
    tapInside();  // still visible, already deaf
    EXPECT_EQ(clicks, 1);
    // Nine frames are 0.15 s, inside the quarter second; the next nine make 0.3 s, past its end.
    eng_.runFrames(9);
    EXPECT_GT(group().alpha, 0.0f);
    EXPECT_LT(group().alpha, 1.0f);
    EXPECT_FLOAT_EQ(position().x, 100.0f);  // fading does not move it
    eng_.runFrames(9);
    EXPECT_FLOAT_EQ(group().alpha, 0.0f);
    EXPECT_TRUE(ui().buildDrawList().vertices.empty());  // a hidden panel draws nothing
    EXPECT_EQ(ui().raycast({200, 190}), nullptr);
}

TEST_F(PanelAnimatorTest, OpeningTheSamePanelAgainClosesIt) {
    start();
    togglePanel(panel);
    EXPECT_TRUE(panel->isOn());
    togglePanel(panel);
    EXPECT_FALSE(panel->isOn());
    togglePanel(nullptr);  // a missing panel is simply idle
}

TEST_F(PanelAnimatorTest, SwitchedOnBeforeTheSceneStartsItIsShownAtOnce) {
    panel->setBool("on", true);
    start();
    EXPECT_TRUE(panel->isOn());
    EXPECT_FLOAT_EQ(position().x, 100.0f);
    EXPECT_FLOAT_EQ(group().alpha, 1.0f);
}

TEST_F(PanelAnimatorTest, UnknownParameterIsLoggedAndIgnored) {
    start();
    log::Capture cap;
    panel->setBool("open", true);
    EXPECT_FALSE(panel->isOn());
    EXPECT_FALSE(panel->getBool("open"));
    EXPECT_TRUE(cap.contains("no bool parameter 'open'", "ui"));
}
