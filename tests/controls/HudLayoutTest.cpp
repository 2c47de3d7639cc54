// The driving HUD in every layout: the camera switch button is there and cycles the views,
// and in the driver's-seat view no control covers the dash-top screen.
#include <algorithm>

#include "camera/CameraRig.h"
#include "camera/CarCam.h"
#include "camera/SimpleActivatorMenu.h"
#include "controls/ControlsFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenes/models/InCarScreen.h"

namespace controlstest {
namespace {

// Runs one scenario for each combination of steering, side and pedal settings: cycle the camera by
// button, pad and key, then look through the driver's camera and compare the dash screen with the
// controls. The parameters go into the key store before the HUD is built, and the HUD comes before
// the camera rig because the rig takes the HUD's label. The dash screen's corners are projected to
// pixels, reduced to a rectangle by boundsOf and tested against the controls' rectangles with
// overlap.
struct HudCase {
    int steering;  // 0 wheel, 1 arrows
    int lr;
    int pedals;
};

// Gives the smallest upright rectangle around the points, ignoring z: (10, 20) and (40, 5) give x
// 10, y 5, width 30, height 15. The list must not be empty, or the start values leave a negative
// size.
engine::ui::Rect boundsOf(const std::vector<engine::Vec3>& points) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vec3& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x 10 and one starting there pass.
bool overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class HudLayout : public ControlsTest, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudLayout, CameraButtonCyclesTheViewsAndNothingCoversTheDashScreen) {
    store().setInt(keys::Steering, GetParam().steering);
    store().setInt(keys::LR, GetParam().lr);
    store().setInt(keys::Pedals, GetParam().pedals);
    engine::Object& car = buildPlayerCar(200.0f).car;
    buildHud();
    camera::CameraRigOptions options;
    options.switchLabel = hud.cameraView;
    const camera::CameraRig rig = camera::buildCameraRig(scene(), car, options);
    scenes::addInCarScreen(car, nullptr, nullptr);
    startScene();
    eng.runFor(0.5);

    ASSERT_NE(hud.camera, nullptr);
    EXPECT_TRUE(hud.camera->object().activeInHierarchy());
    EXPECT_EQ(hud.cameraView->text, "1");
    click(*hud.camera);
    eng.runFor(0.5);
    // The index counts from zero and the label from one, so index 1 shows as "2".
    EXPECT_EQ(rig.switcher->m_CurrentActiveObject, 1);
    EXPECT_EQ(hud.cameraView->text, "2");
    EXPECT_EQ(store().getInt(keys::tachInside), 1) << "the driver's seat";
    // The pad's camera button and the C key cycle on; back to the chase view.
    engine::InputModule::injectGamepadConnected(true);
    engine::InputModule::injectGamepadButton(engine::GamepadButton::RightShoulder, true);
    frame();
    engine::InputModule::injectGamepadButton(engine::GamepadButton::RightShoulder, false);
    frame();
    EXPECT_EQ(hud.cameraView->text, "3");
    key(engine::Key::C, true);
    frame();
    key(engine::Key::C, false);
    frame();
    // From view 3 the next step wraps to 1, so the cycle has three views.
    EXPECT_EQ(hud.cameraView->text, "1");
    click(*hud.camera);
    eng.runFor(0.5);
    // The projection below needs the driver's view, so the test stops here if the switch did not
    // get there.
    ASSERT_EQ(hud.cameraView->text, "2");

    // The dash-top screen as the driver's eyes see it.
    engine::Camera* eyes = nullptr;
    // Index 1 is the driver's rig, matching the switcher's index above; if it holds several
    // cameras, the last one found is used.
    for (engine::Camera* c : rig.rigs[1]->object().getComponentsInChildren<engine::Camera>()) eyes = c;
    ASSERT_NE(eyes, nullptr);
    engine::Object* display = car.findChild("Model/GPS Screen/Display");
    ASSERT_NE(display, nullptr);
    std::vector<engine::Vec3> corners;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            // The signs of one half scale the screen's size, putting the corners at 0.095 and
            // 0.055 either side of its centre.
            const engine::Vec3 local{sx * 0.19f, sy * 0.11f, 0.0f};
            corners.push_back(eyes->worldToScreenPoint(display->transform().transformPoint(local), 1280, 720));
        }
    const engine::ui::Rect screen = boundsOf(corners);
    // Without a reasonably large rectangle the overlap checks could pass without proving anything,
    // so this one stops the test.
    ASSERT_GT(screen.w, 50.0f) << "the screen is in view";
    EXPECT_GE(screen.x, 0.0f);
    EXPECT_LE(screen.x + screen.w, 1280.0f);
    EXPECT_LE(screen.y + screen.h, 720.0f);

    // Widget rectangles are read after a fresh layout, and they must be in the same 1280 by 720
    // pixel space as the projected corners.
    scene().system<engine::ui::UiSystem>().layout();
    for (engine::ui::Selectable* control : hud.canvas->object().getComponentsInChildren<engine::ui::Selectable>()) {
        const engine::ui::Rect r = engine::ui::rectOf(control->object()).screenRect();
        EXPECT_FALSE(overlap(r, screen)) << control->object().name << " covers the dash screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HudLayout,
                         ::testing::Values(HudCase{0, 0, 0}, HudCase{0, 0, 1}, HudCase{0, 1, 0}, HudCase{0, 1, 1},
                                           HudCase{1, 0, 0}, HudCase{1, 0, 1}, HudCase{1, 1, 0}, HudCase{1, 1, 1}));

}  // namespace
}  // namespace controlstest
