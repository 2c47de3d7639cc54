// The touch-layout editor over the real driving HUD: a control dragged by a finger moves and
// stays put after a restart, it never leaves the screen or lands on another control, - / +
// and a pinch size it, one opacity dims the whole HUD, and RESET brings the built layout back.
#include "controls/ControlsFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/hud/TouchLayout.h"
#include "scenes/hud/TouchLayoutEditor.h"

namespace controlstest {
namespace {

using engine::InputModule;
using engine::TouchPhase;
using engine::Vec2;
using scenes::hud::TouchLayout;

engine::ui::Rect rectOf(const engine::Object& o) {
    return engine::ui::rectOf(const_cast<engine::Object&>(o)).screenRect();
}
bool overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class TouchLayoutTest : public ControlsTest {
protected:
    void SetUp() override {
        store().setInt(keys::Steering, 0);
        store().setInt(keys::LR, 0);
        store().setInt(keys::Pedals, 0);  // layout 1: wheel left, button pedals right
        buildHud();
        editor = &scenes::hud::buildTouchLayoutEditor(*building_, hud);
        startScene();
        frames(2);
    }
    engine::Object& pedals() { return *hud.layout->shown(TouchLayout::PedalPanel); }
    engine::Object& selector() { return *hud.layout->shown(TouchLayout::Selector); }
    Vec2 centre(engine::Object& o) {
        scene().system<engine::ui::UiSystem>().layout();
        return rectOf(o).center();
    }
    // A finger drag in ten steps.
    void drag(Vec2 from, Vec2 by, int finger = 1) {
        InputModule::injectTouch(finger, TouchPhase::Began, from);
        frame();
        for (int i = 1; i <= 10; ++i) {
            InputModule::injectTouch(finger, TouchPhase::Moved, from + by * (float(i) / 10.0f));
            frame();
        }
        InputModule::injectTouch(finger, TouchPhase::Ended, from + by);
        frames(2);
    }
    void press(const char* name) {
        engine::Object* o = scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        const Vec2 at = centre(*o);
        pointer(0, TouchPhase::Began, at);
        pointer(0, TouchPhase::Ended, at);
        frame();
    }

    scenes::hud::TouchLayoutEditor* editor = nullptr;
};

TEST_F(TouchLayoutTest, AMovedControlStaysWhereItWasPutAfterARestart) {
    EXPECT_EQ(engine::Time::scale(), 0.0f) << "the frame is frozen";
    const Vec2 before = centre(pedals());
    drag(before, {10.0f, -200.0f});  // up the right edge, clear of the selector column
    const Vec2 after = centre(pedals());
    EXPECT_NEAR(after.x, before.x + 10.0f, 1.0f);
    EXPECT_NEAR(after.y, before.y - 200.0f, 1.0f);
    EXPECT_EQ(editor->selected(), int(TouchLayout::PedalPanel));
    press("Save Layout");
    EXPECT_TRUE(store().hasKey(keys::hudX(1 * 8 + TouchLayout::PedalPanel)));

    testStore.reopen();  // the game stops and starts again
    engine::Time::setScale(1.0f);
    auto next = std::make_unique<engine::Scene>("drive again");
    const scenes::hud::ControlsHud again = scenes::hud::buildControlsHud(*next);
    eng.scenes().setActive(std::move(next));
    frames(2);
    scene_ = eng.scenes().active();
    const Vec2 there = centre(*again.layout->shown(TouchLayout::PedalPanel));
    EXPECT_NEAR(there.x, after.x, 1.0f);
    EXPECT_NEAR(there.y, after.y, 1.0f);
    // The other layouts keep their own placements.
    EXPECT_FALSE(store().hasKey(keys::hudX(0 * 8 + TouchLayout::PedalPanel)));
}

TEST_F(TouchLayoutTest, ControlsStayOnScreenAndOffEachOther) {
    drag(centre(pedals()), {2000.0f, 2000.0f});
    const engine::ui::Rect r = rectOf(pedals());
    EXPECT_LE(r.x + r.w, 1280.5f);
    EXPECT_LE(r.y + r.h, 720.5f);
    EXPECT_GE(r.x, -0.5f);

    // The selector column dragged across the pedals stops short of them.
    drag(centre(selector()), {300.0f, 0.0f});
    EXPECT_FALSE(overlap(rectOf(selector()), rectOf(pedals())));
    for (int a = 0; a < TouchLayout::ControlCount; ++a)
        for (int b = a + 1; b < TouchLayout::ControlCount; ++b) {
            engine::Object* oa = hud.layout->shown(a);
            engine::Object* ob = hud.layout->shown(b);
            if (oa && ob) EXPECT_FALSE(overlap(rectOf(*oa), rectOf(*ob))) << a << " and " << b;
        }
}

TEST_F(TouchLayoutTest, SizeOpacityAndReset) {
    engine::Object& wheel = *hud.layout->shown(TouchLayout::Wheel);
    const engine::ui::Rect built = rectOf(wheel);
    drag(centre(wheel), {60.0f, -120.0f});  // away from the corner first
    press("Smaller");
    EXPECT_NEAR(rectOf(wheel).w, built.w / 1.1f, 1.0f);
    press("Bigger");
    press("Bigger");
    EXPECT_NEAR(rectOf(wheel).w, built.w * 1.1f, 1.0f);

    // A pinch with two fingers apart doubles the distance: the wheel grows to its limit or
    // as far as it still fits.
    const Vec2 c = centre(wheel);
    InputModule::injectTouch(1, TouchPhase::Began, c - Vec2(30, 0));
    InputModule::injectTouch(2, TouchPhase::Began, c + Vec2(30, 0));
    frame();
    InputModule::injectTouch(1, TouchPhase::Moved, c - Vec2(36, 0));
    InputModule::injectTouch(2, TouchPhase::Moved, c + Vec2(36, 0));
    frame();
    InputModule::injectTouch(1, TouchPhase::Ended, c - Vec2(36, 0));
    InputModule::injectTouch(2, TouchPhase::Ended, c + Vec2(36, 0));
    frames(2);
    EXPECT_GT(rectOf(wheel).w, built.w * 1.1f + 5.0f);

    editor->opacity->setValue(0.5f);
    frame();
    auto* group = hud.canvas->object().getComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    press("Save Layout");
    EXPECT_FLOAT_EQ(store().getFloat(keys::HudOpacity), 0.5f);

    press("Reset Layout");
    EXPECT_NEAR(rectOf(wheel).w, built.w, 0.5f);
    EXPECT_NEAR(rectOf(wheel).x, built.x, 0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(store().hasKey(keys::HudOpacity));
    EXPECT_FALSE(store().hasKey(keys::hudScale(1 * 8 + TouchLayout::Wheel)));
}

TEST(TouchLayoutStore, ADamagedPlacementIsKeptOnScreen) {
    test_support::TestStore s{"touchlayout"};
    s->setFloat(keys::hudX(3), 7.0f);
    s->setFloat(keys::hudY(3), -2.0f);
    s->setFloat(keys::hudScale(3), 40.0f);
    TouchLayout::Placement p;
    ASSERT_TRUE(TouchLayout::stored(0, 3, p));
    EXPECT_EQ(p.centre, Vec2(1.0f, 0.0f));
    EXPECT_EQ(p.scale, TouchLayout::MaxScale);
    s->setFloat(keys::hudScale(4), 0.0f);
    EXPECT_FALSE(TouchLayout::stored(0, 4, p)) << "never moved";
}

}  // namespace
}  // namespace controlstest
