// The "ui" testbed: its fixed marks sit where the screenshot check looks, and it works.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Testbed.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "testbeds/Testbeds.h"

using namespace engine;
using namespace engine::ui;

// Builds the registered "ui" testbed as a scene, lets its opening animation finish and draws it
// once at 1280x720, then checks it from outside. Widgets are found by object name and taps go to
// the UiSystem in screen pixels, so the names, positions and sizes used here have to agree with
// what the testbed builds.
class UiTestbedTest : public ::testing::Test {
protected:
    void SetUp() override {
        testbeds::registerTestbeds();
        const Testbed::Builder* build = Testbed::find("ui");
        ASSERT_NE(build, nullptr);
        auto s = std::make_unique<Scene>("testbed ui");
        (*build)(*s);
        // The plain pointer is taken before the scene is moved into the engine, which owns it from
        // then on.
        scene = s.get();
        eng.scenes().setActive(std::move(s));
        eng.runFrames(30);  // the panel finishes sliding in
        buildDrawList(*scene, {1280, 720});
    }
    template <class T>
    T& get(const char* name) {
        Object* o = scene->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<T>();
    }
    void tap(Vec2 p) {
        UiSystem& ui = scene->system<UiSystem>();
        ui.handlePointer(0, TouchPhase::Began, p);
        ui.handlePointer(0, TouchPhase::Ended, p);
    }
    Engine eng;
    Scene* scene = nullptr;
};

TEST_F(UiTestbedTest, MarksSitWhereTheScreenshotCheckLooks) {
    Image& green = get<Image>("GreenBlock");
    Rect r = green.rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 40.0f);
    EXPECT_FLOAT_EQ(r.y, 120.0f);
    EXPECT_FLOAT_EQ(r.w, 200.0f);
    EXPECT_FLOAT_EQ(r.h, 100.0f);
    EXPECT_EQ(green.color, Color(0, 1, 0, 1));
    Rect title = get<Text>("Title").rectTransform()->screenRect();
    EXPECT_FLOAT_EQ(title.x, 240.0f);
    EXPECT_FLOAT_EQ(title.y, 20.0f);
    // Nothing else covers the green block.
    for (Vec2 p : {Vec2(50, 130), Vec2(230, 210), Vec2(140, 170)}) {
        // The block covers x 40..240 and y 120..220; the points are 10 pixels in from two opposite
        // corners, and the centre.
        Graphic* hit = scene->system<UiSystem>().raycast(p);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->object().name, "GreenBlock");
    }
}

TEST_F(UiTestbedTest, ClicksCountAndThePanelToggles) {
    tap({140, 300});
    tap({140, 300});
    EXPECT_EQ(get<Text>("ClickCount").text, "Clicks: 2");
    PanelAnimator& panel = get<PanelAnimator>("Panel");
    EXPECT_TRUE(panel.isOn());
    // One tap flips isOn() with no frame run in between, so the switch is tested and not the slide
    // that follows.
    tap({140, 610});
    EXPECT_FALSE(panel.isOn());
    EXPECT_FLOAT_EQ(get<Image>("Gauge").fillAmount(), get<Slider>("Slider").value());
}
