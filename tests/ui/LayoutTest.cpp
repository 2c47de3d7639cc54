// Canvas scaling, anchoring and hit testing at several window sizes.
#include <cmath>
#include <ostream>

#include "engine/core/Transform.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

struct ScreenCase {
    Vec2 screen;
    float scale;        // pixels per canvas unit with the default height match
    Rect cornerPixels;  // where a 100x50 widget 20 units in from the top-right corner lands
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.screen.x << "x" << c.screen.y; }
};

class LayoutTest : public uitest::UiTest, public ::testing::WithParamInterface<ScreenCase> {};

}  // namespace

TEST_P(LayoutTest, CornerAnchoredWidgetIsHitWhereTheWindowPutsIt) {
    const ScreenCase& c = GetParam();
    Image& img = createImage(root(), "Corner", {Vec2(1.0f, 0.0f), Vec2(-20.0f, 20.0f), Vec2(100.0f, 50.0f)});
    createImage(root(), "Centre", {Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 100.0f)});
    start(c.screen);

    EXPECT_NEAR(canvas().scaleFor(c.screen), c.scale, 1e-4f);
    Rect r = img.rectTransform()->screenRect();
    EXPECT_NEAR(r.x, c.cornerPixels.x, 0.01f);
    EXPECT_NEAR(r.y, c.cornerPixels.y, 0.01f);
    EXPECT_NEAR(r.w, c.cornerPixels.w, 0.01f);
    EXPECT_NEAR(r.h, c.cornerPixels.h, 0.01f);

    Vec2 inside = c.cornerPixels.center();
    EXPECT_EQ(ui().raycast(inside), &img);
    // Just outside the corner widget, on each side.
    EXPECT_EQ(ui().raycast({c.cornerPixels.x - 2.0f, inside.y}), nullptr);
    EXPECT_EQ(ui().raycast({inside.x, c.cornerPixels.y + c.cornerPixels.h + 2.0f}), nullptr);
    // The centred widget stays centred in pixels.
    Graphic* centre = ui().raycast(c.screen * 0.5f);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->object().name, "Centre");
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         ::testing::Values(ScreenCase{{1280, 720}, 1.0f, {1160, 20, 100, 50}},
                                           ScreenCase{{1920, 1080}, 1.5f, {1740, 30, 150, 75}},
                                           // 4:3 keeps the height: 960 units wide.
                                           ScreenCase{{800, 600}, 600.0f / 720.0f,
                                                      {700.0f, 50.0f / 3.0f, 250.0f / 3.0f, 125.0f / 3.0f}}));

TEST_F(LayoutTest, MatchingTheWidthScalesByTheWindowWidth) {
    canvas().matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(canvas().scaleFor({800, 600}), 800.0f / 1280.0f, 1e-5f);
    canvas().matchWidthOrHeight = 0.5f;
    // Half way in log space: the geometric mean of the two ratios.
    EXPECT_NEAR(canvas().scaleFor({800, 600}), std::sqrt((800.0f / 1280.0f) * (600.0f / 720.0f)), 1e-5f);
}

TEST_F(LayoutTest, ChildrenAreLaidOutInsideTheirParent) {
    RectTransform& panel = createRect(root(), "Panel", topLeft(100, 100, 400, 200));
    Image& inner = createImage(panel.object(), "Inner", {Vec2(1.0f), Vec2(-10, -10), Vec2(50, 40)});
    Image& fill = createImage(panel.object(), "Fill", {});
    rectOf(fill.object()).stretch({10, 20}, {30, 40});
    start({1920, 1080});

    Rect r = inner.rectTransform()->screenRect();
    // Bottom-right of the panel (500, 300) minus 10 units, then 50x40 up-left of it; x1.5.
    EXPECT_NEAR(r.x, (500 - 10 - 50) * 1.5f, 0.01f);
    EXPECT_NEAR(r.y, (300 - 10 - 40) * 1.5f, 0.01f);
    EXPECT_NEAR(r.w, 75.0f, 0.01f);
    Rect f = fill.rectTransform()->screenRect();
    EXPECT_NEAR(f.x, 110 * 1.5f, 0.01f);
    EXPECT_NEAR(f.y, 120 * 1.5f, 0.01f);
    EXPECT_NEAR(f.w, 360 * 1.5f, 0.01f);
    EXPECT_NEAR(f.h, 140 * 1.5f, 0.01f);
}

TEST_F(LayoutTest, RotatedWidgetIsHitInItsTurnedShape) {
    // A tall thin bar turned a quarter turn about its centre becomes wide and flat.
    Image& bar = createImage(root(), "Bar", {Vec2(0.0f), Vec2(640, 360), Vec2(20, 200)});
    rectOf(bar.object()).pivot = Vec2(0.5f);
    bar.object().transform().setLocalEulerAngles({0, 0, 90});
    start();

    EXPECT_EQ(ui().raycast({720, 360}), &bar);
    EXPECT_EQ(ui().raycast({640, 440}), nullptr);
    Rect r = bar.rectTransform()->screenRect();
    EXPECT_NEAR(r.w, 200.0f, 0.01f);
    EXPECT_NEAR(r.h, 20.0f, 0.01f);
}

TEST_F(LayoutTest, PositiveAngleTurnsCounterClockwiseOnScreen) {
    // A needle pointing up from its foot, turned +90 degrees, points left.
    Image& needle = createImage(root(), "Needle", {Vec2(0.0f), Vec2(400, 400), Vec2(10, 100)});
    rectOf(needle.object()).pivot = {0.5f, 1.0f};
    needle.object().transform().setLocalEulerAngles({0, 0, 90});
    start();
    Rect r = needle.rectTransform()->screenRect();
    EXPECT_NEAR(r.x, 300.0f, 0.01f);
    EXPECT_NEAR(r.x + r.w, 400.0f, 0.01f);
}
