/*
 * Lays out the widgets on one canvas and wires them so that using one visibly changes another:
 * buttons, slider, text field and toggle report through callbacks that write to labels and images.
 * The callbacks run after build has returned, so they hold Ref handles and look the target up when
 * called instead of keeping references to locals. Labels that only a callback updates are created
 * with text matching their widget's starting state.
 */
#include "testbeds/UiTestbed.h"

#include <cstdio>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"

// Fixed marks for the screenshot smoke check at 1280x720 (canvas units equal pixels there):
//   - a pure green (0, 255, 0) image covering x 40..240, y 120..220 (region 40,120,200,100);
//     its inner region 50,130,180,80 is solid green;
//   - the title "UI TESTBED" in white (255, 255, 255) bold 64 px, centred in x 240..1040,
//     y 20..100; region 440,30,400,60 holds white pixels.

namespace testbeds {

namespace {

using namespace engine;
using namespace engine::ui;

// Places a box by its top left corner, with y counted downwards from the top of the parent: at(40,
// 120, 200, 100) covers x 40..240 and y 120..220.
Place at(float x, float y, float w, float h) { return Place{Vec2(0.0f), Vec2(x, y), Vec2(w, h)}; }

std::string percent(float v) {
    char buf[32];
    // Adding a half before the cut to int rounds to the nearest percent: 0.657 becomes 66.2 and
    // prints as "66 %". This holds for values from zero up, which is what the slider's fills need.
    std::snprintf(buf, sizeof buf, "%d %%", int(v * 100.0f + 0.5f));
    return buf;
}

void build(Scene& scene) {
    Canvas& canvas = createCanvas(scene, "UiTestbedCanvas");
    Object& root = canvas.object();
    rectOf(createImage(root, "Background", {}, rgba8(28, 30, 38)).object()).stretch();

    // Anchored at the middle of the top edge: on a 1280 wide canvas the 800 wide box runs from 640
    // - 400 = 240 to 1040.
    Text& title = createText(root, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(800, 80)}, "UI TESTBED", 64.0f);
    title.style = FontStyle::Bold;
    title.color = rgba8(255, 255, 255);

    // Position, size and colour are what the smoke check reads. The label below starts at y 222,
    // just past the block's end at 220, and so stays out of the measured region.
    createImage(root, "GreenBlock", at(40, 120, 200, 100), rgba8(0, 255, 0));
    createText(root, "GreenLabel", at(40, 222, 200, 30), "Image 200x100", 18.0f);

    // A button counting its clicks into a label; another showing press and release.
    Button& clicker = createButton(root, "ClickButton", at(40, 270, 200, 60), "Click me");
    Text& clicks = createText(root, "ClickCount", at(250, 270, 160, 60), "Clicks: 0", 22.0f, TextAlign::MiddleLeft);
    // The counter lives on the heap because it must outlast build; copies of the callback share
    // the same number.
    auto count = std::make_shared<int>(0);
    Ref<Text> clicksRef(&clicks);
    clicker.onClick.add([count, clicksRef] {
        if (Text* t = clicksRef.get()) t->text = "Clicks: " + std::to_string(++*count);
    });
    Button& hold = createButton(root, "HoldButton", at(40, 340, 200, 60), "Hold me");
    Text& holdState = createText(root, "HoldState", at(250, 340, 160, 60), "released", 22.0f, TextAlign::MiddleLeft);
    Ref<Text> holdRef(&holdState);
    hold.onPress.add([holdRef] { if (holdRef) holdRef->text = "held"; });
    hold.onRelease.add([holdRef] { if (holdRef) holdRef->text = "released"; });

    // A slider driving a bar, a radial gauge and a needle.
    createText(root, "SliderLabel", at(40, 420, 300, 30), "Slider -> fills", 20.0f, TextAlign::MiddleLeft);
    Slider& slider = createSlider(root, "Slider", at(40, 455, 300, 36));
    Image& bar = createImage(root, "FillBar", at(40, 510, 300, 30), rgba8(255, 170, 0));
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillOrigin = FillOrigin::Left;
    Text& value = createText(root, "SliderValue", at(350, 455, 100, 36), "", 20.0f, TextAlign::MiddleLeft);

    // The backing is 180 wide and the gauge 160, set in by 10, which leaves an even rim around it.
    createImage(root, "GaugeBack", at(470, 120, 180, 180), rgba8(60, 60, 70));
    Image& gauge = createImage(root, "Gauge", at(480, 130, 160, 160), rgba8(255, 60, 60));
    gauge.fillMethod = FillMethod::Radial360;
    gauge.fillOrigin = FillOrigin::Top;
    gauge.fillClockwise = true;
    // The position is the gauge's centre, 480 + 80 and 130 + 80, and the length of 80 equals the
    // gauge's radius. Moving the gauge means moving the needle with it.
    Image& needle = createImage(root, "Needle", {Vec2(0.0f), Vec2(560, 210), Vec2(6, 80)}, rgba8(250, 250, 250));
    RectTransform& needleRt = rectOf(needle.object());
    needleRt.pivot = {0.5f, 1.0f};  // turns about its foot at the gauge centre
    createText(root, "GaugeLabel", at(470, 302, 180, 30), "Radial 360", 18.0f);

    Ref<Image> barRef(&bar), gaugeRef(&gauge), needleRef(&needle);
    Ref<Text> valueRef(&value);
    slider.onValueChanged.add([barRef, gaugeRef, needleRef, valueRef](float v) {
        if (barRef) barRef->setFillAmount(v);
        if (gaugeRef) gaugeRef->setFillAmount(v);
        // Counter-clockwise positive: a clockwise sweep is a negative angle.
        if (needleRef) needleRef->transform().setLocalEulerAngles({0.0f, 0.0f, -360.0f * v});
        if (valueRef) valueRef->text = percent(v);
    });
    // Comes after the listener is attached, since a change reported earlier would reach nobody and
    // the value label starts empty. For 0.65 the handler fills bar and gauge to 0.65, turns the
    // needle to -234 degrees and writes "65 %".
    slider.setValue(0.65f);

    // Text entry and a toggle.
    InputField& field = createInputField(root, "InputField", at(470, 360, 360, 50), "Type here", 22.0f);
    field.characterLimit = 20;
    Text& submitted = createText(root, "Submitted", at(470, 412, 360, 30), "Submitted: -", 18.0f, TextAlign::MiddleLeft);
    Ref<Text> subRef(&submitted);
    field.onSubmit.add([subRef](const std::string& s) { if (subRef) subRef->text = "Submitted: " + s; });

    Toggle& toggle = createToggle(root, "Toggle", at(470, 460, 40, 40), "Toggle me", true);
    // The text has to agree with the true passed to createToggle, because only a later change
    // rewrites it.
    Text& toggleState = createText(root, "ToggleState", at(470, 505, 360, 30), "Toggle: on", 18.0f, TextAlign::MiddleLeft);
    Ref<Text> togRef(&toggleState);
    toggle.onValueChanged.add([togRef](bool on) { if (togRef) togRef->text = on ? "Toggle: on" : "Toggle: off"; });

    // A panel that slides and fades, opened and closed by one button.
    Image& panelBg = createImage(root, "Panel", {Vec2(1.0f, 0.0f), Vec2(-40, 120), Vec2(360, 420)}, rgba8(40, 90, 160, 235));
    Object& panel = panelBg.object();
    createText(panel, "PanelTitle", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(320, 50)}, "PANEL", 40.0f);
    createText(panel, "PanelBody", {Vec2(0.5f, 0.0f), Vec2(0, 90), Vec2(320, 200)},
               "An animated panel: it slides in from the right and fades. Ä Ö Ü é ñ € °", 20.0f, TextAlign::UpperLeft)
        .wordWrap = true;
    panel.addComponent<CanvasGroup>();
    PanelAnimator& anim = panel.addComponent<PanelAnimator>();
    anim.motion = PanelMotion::SlideAndFade;
    // The shift must exceed the panel's width plus its margin, 360 + 40 = 400, to clear the
    // screen; 420 puts the left edge at 1300 on a 1280 wide canvas.
    anim.hiddenOffset = {420.0f, 0.0f};
    anim.startOn = true;
    // A child of the root rather than of the panel, so it stays within reach to bring the panel
    // back.
    Button& panelButton = createButton(root, "PanelButton", at(40, 580, 200, 60), "Panel");
    Ref<PanelAnimator> animRef(&anim);
    panelButton.onClick.add([animRef] { togglePanel(animRef.get()); });

    // Anchored to the bottom edge, where a negative y lifts the text 20 units up from it.
    createText(root, "Footer", {Vec2(0.5f, 1.0f), Vec2(0, -20), Vec2(900, 30)},
               "Mouse or touch; several fingers work at once.", 18.0f)
        .color = rgba8(170, 170, 180);
}

}  // namespace

void registerUiTestbed() { engine::Testbed::add("ui", build); }

}  // namespace testbeds
