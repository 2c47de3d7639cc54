/*
 * Builds the on-screen driving controls and binds them to the vehicle components that act on them.
 * Each section creates its root object, adds its component there and has the widgets call that
 * component through guarded listeners. Variants for both sides of the screen and for each pedal
 * style are all built at once; the components receive the panels, so a layout can be switched
 * without rebuilding. The ControlsHud struct carries pointers from one section to the next, which
 * fixes the order: the selector needs the pedals, and the touch layout at the end needs every
 * section.
 */
#include "scenes/hud/ControlsHud.h"

#include <string>

#include "camera/SimpleActivatorMenu.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/hud/HudIcons.h"
#include "scenes/hud/TouchLayout.h"
#include "state/Keys.h"
#include "vehicle/ControlColours.h"
#include "vehicle/Gearbox.h"
#include "vehicle/MiscControls.h"
#include "vehicle/Pedals.h"
#include "vehicle/SmoothSteering.h"
#include "vehicle/SteeringWheelControl.h"

namespace scenes::hud {
namespace {

using engine::Vec2;
using engine::ui::Button;
using engine::ui::Color;
using engine::ui::Place;
using engine::ui::rgba8;
using engine::ui::Slider;

constexpr float Margin = 24.0f;
// Anchors run from 0 to 1 with y pointing down, so y = 1 is the bottom edge.
const Vec2 BottomLeft{0.0f, 1.0f};
const Vec2 BottomRight{1.0f, 1.0f};

const Color PanelGrey = rgba8(40, 40, 40, 170);
const Color ThrottleColour = rgba8(70, 70, 70, 220);
const Color BrakeColour = rgba8(90, 60, 60, 220);
const Color LabelColour = rgba8(235, 235, 235);

// Pedal panel sizes: the throttle sits at the outer edge of the screen like the right
// pedal of a car, the wider brake inboard of it.
const Vec2 PedalPanelSize{300.0f, 250.0f};
// The two buttons share the 300 wide panel: 120 + 160 leaves a gap of 20. Widen one and the gap
// shrinks.
const Vec2 ThrottleButtonSize{120.0f, 240.0f};
const Vec2 BrakeButtonSize{160.0f, 160.0f};
const Vec2 ThrottleSliderSize{110.0f, 250.0f};
const Vec2 BrakeSliderSize{120.0f, 210.0f};
// The height is exactly what five buttons need: 5 * 64 + 4 * 15 = 380. Adding a button or changing
// the gap means changing this too.
const Vec2 SelectorSize{96.0f, 380.0f};
const Vec2 SelectorButtonSize{96.0f, 64.0f};
constexpr float SelectorGap = 15.0f;
constexpr float SelectorFontSize = 20.0f;
const Vec2 WheelSize{280.0f, 280.0f};
const Vec2 ArrowSize{140.0f, 140.0f};
const Vec2 MiscButtonSize{110.0f, 70.0f};

// A listener that calls into a panel only while the panel exists.
template <class T, class F>
auto guarded(T& target, F f) {
    // The Ref is checked on every call, so a listener that outlives its panel does nothing. The
    // variadic arguments let one helper serve both events without a value, such as onPress, and
    // events with one, such as a slider's onValueChanged.
    return [ref = engine::Ref<T>(target), f](auto... args) {
        if (T* t = ref.get()) f(*t, args...);
    };
}

// A rect in the bottom corner `outer` ((0, 1) left or (1, 1) right), `inset` in from its edges.
Place corner(Vec2 outer, Vec2 inset, Vec2 size) {
    // The inset is given as positive distances and turned towards the screen's middle: (24, 24)
    // becomes (24, -24) in the left corner and (-24, -24) in the right one.
    const float sx = outer.x > 0.5f ? -1.0f : 1.0f;
    return {outer, Vec2(sx * inset.x, -inset.y), size};
}

// The source sits on a child object of its own, so that one parent can carry several sounds, each
// with its own clip and loop setting. Nothing is played here.
engine::AudioSource& soundOn(engine::Object& parent, std::string name, const char* clip, bool loop = false) {
    engine::Object& o = parent.scene().createObject(std::move(name), &parent);
    auto& src = o.addComponent<engine::AudioSource>();
    src.setClip(clip);
    src.loop = loop;
    return src;
}

Button& labelledButton(engine::Object& parent, std::string name, const Place& place, std::string label,
                       Color colour, float fontSize = 24.0f) {
    Button& b = engine::ui::createButton(parent, std::move(name), place, std::move(label), colour, LabelColour);
    // createButton is not given a font size, so it is set afterwards on the button's child named
    // "Text". If that child is missing, the button stays as it was created.
    if (engine::Object* text = b.object().findChild("Text"))
        if (auto* t = text->getComponent<engine::ui::Text>()) t->fontSize = fontSize;
    return b;
}

// A lamp strip along the bottom of a selector button; it never takes pointers.
engine::ui::Image& lampOn(Button& button, Color colour) {
    engine::ui::Image& lamp =
        engine::ui::createImage(button.object(), "Lamp", {{0.5f, 1.0f}, {0.0f, -6.0f}, {70.0f, 8.0f}}, colour);
    lamp.raycastTarget = false;
    return lamp;
}

// One press-button layout. The component gets 1 on press and 0 on release, so a pedal is held for
// as long as the finger stays down. The panel's object name ends in the layout index.
PedalLayout buttonPedals(engine::Object& root, int index, Vec2 outer, vehicle::Pedals& pedals) {
    PedalLayout l;
    l.panel = &engine::ui::createRect(root, "Pedal " + std::to_string(index), corner(outer, {Margin, Margin}, PedalPanelSize))
                   .object();
    // The opposite bottom corner of the panel: for an outer of (1, 1) this is (0, 1), which puts
    // the brake on the side facing the screen's middle.
    const Vec2 inner{1.0f - outer.x, 1.0f};
    l.throttle = &labelledButton(*l.panel, "Throttle", {outer, {0, 0}, ThrottleButtonSize}, "GAS", ThrottleColour);
    l.brake = &labelledButton(*l.panel, "Brake", {inner, {0, 0}, BrakeButtonSize}, "BRAKE", BrakeColour);
    l.throttle->onPress.add(guarded(pedals, [](vehicle::Pedals& c) { c.Acc(1); }));
    l.throttle->onRelease.add(guarded(pedals, [](vehicle::Pedals& c) { c.Acc(0); }));
    l.brake->onPress.add(guarded(pedals, [](vehicle::Pedals& c) { c.Break(1); }));
    l.brake->onRelease.add(guarded(pedals, [](vehicle::Pedals& c) { c.Break(0); }));
    return l;
}

// The slider fills upwards, so pushing the finger up presses the pedal harder. Only the track is
// tinted, and only if the slider has an Image.
Slider& pedalSlider(engine::Object& parent, std::string name, const Place& place, Color colour) {
    Slider& s = engine::ui::createSlider(parent, std::move(name), place, engine::ui::SliderDirection::BottomToTop);
    if (auto* track = s.getComponent<engine::ui::Image>()) track->color = colour;
    return s;
}

// One slider layout, for analogue pedals. The slider's value is passed on as it changes, and
// letting go is reported by a separate call, because a slider keeps its last value when the finger
// leaves it.
PedalLayout sliderPedals(engine::Object& root, int index, Vec2 outer, vehicle::Pedals& pedals) {
    PedalLayout l;
    l.panel = &engine::ui::createRect(root, "Pedal " + std::to_string(index), corner(outer, {Margin, Margin}, PedalPanelSize))
                   .object();
    const Vec2 inner{1.0f - outer.x, 1.0f};
    l.throttleSlider = &pedalSlider(*l.panel, "Throttle", {outer, {0, 0}, ThrottleSliderSize}, ThrottleColour);
    l.brakeSlider = &pedalSlider(*l.panel, "Brake", {inner, {0, 0}, BrakeSliderSize}, BrakeColour);
    l.throttleSlider->onValueChanged.add(guarded(pedals, [](vehicle::Pedals& c, float v) { c.accFill(v); }));
    l.throttleSlider->onRelease.add(guarded(pedals, [](vehicle::Pedals& c) { c.releaseAcc(1); }));
    l.brakeSlider->onValueChanged.add(guarded(pedals, [](vehicle::Pedals& c, float v) { c.brkFill(v); }));
    l.brakeSlider->onRelease.add(guarded(pedals, [](vehicle::Pedals& c) { c.releaseBrk(1); }));
    return l;
}

// Builds all four layouts on one Pedals component, so every variant drives the same state. Must
// run before buildSelector(), which writes to hud.pedals.
void buildPedals(ControlsHud& hud, engine::Object& canvas) {
    engine::Object& root = canvas.scene().createObject("Pedals", &canvas);
    auto& pedals = root.addComponent<vehicle::Pedals>();
    hud.pedals = &pedals;
    // Steering on the right (layouts 0 and 3) puts the pedals in the bottom-left corner.
    hud.pedal[0] = buttonPedals(root, 0, BottomLeft, pedals);
    hud.pedal[1] = buttonPedals(root, 1, BottomRight, pedals);
    hud.pedal[2] = sliderPedals(root, 2, BottomRight, pedals);
    hud.pedal[3] = sliderPedals(root, 3, BottomLeft, pedals);
    // The position in this array is the layout number, the same as in hud.pedal; the two must stay
    // in the same order.
    for (size_t i = 0; i < 4; ++i) pedals.Pedal[i] = hud.pedal[i].panel;
    // Only layouts 2 and 3 have sliders, so these lists are offset by two: entry 0 belongs to
    // layout 2 and entry 1 to layout 3.
    pedals.acc = {hud.pedal[2].throttleSlider, hud.pedal[3].throttleSlider};
    pedals.brk = {hud.pedal[2].brakeSlider, hud.pedal[3].brakeSlider};
}

// The column stands on the pedals' side, opposite the steering. hud.pedals must already be set,
// since the gearbox is linked to it here.
void buildSelector(ControlsHud& hud, engine::Object& canvas, bool steeringRight) {
    const Vec2 outer = steeringRight ? BottomLeft : BottomRight;
    engine::Object& column =
        engine::ui::createRect(canvas, "Gearbox", corner(outer, {Margin + PedalPanelSize.x + 16.0f, Margin}, SelectorSize))
            .object();
    auto& gb = column.addComponent<vehicle::Gearbox>();
    hud.gearbox = &gb;
    hud.pedals->gb = gb;

    // Top of the next button. The lambda advances it by 64 + 15, giving 0, 79, 158, 237 and 316,
    // so the order of the calls below is the order on screen.
    float y = 0.0f;
    auto next = [&](std::string name, std::string label) -> Button& {
        Button& b = labelledButton(column, std::move(name), {{0.5f, 0.0f}, {0.0f, y}, SelectorButtonSize}, std::move(label),
                                   PanelGrey, SelectorFontSize);
        y += SelectorButtonSize.y + SelectorGap;
        return b;
    };
    hud.sport = &next("Sport", "SPORT");
    hud.reverse = &next("Reverse", "R");
    hud.drive = &next("Drive", "D");
    hud.cruise = &next("Cruise", "CRUISE");
    hud.handbrake = &next("Handbrake", "(P)");

    // The lamp order is sport, reverse, drive, which is not tied to the order of the buttons; the
    // Gearbox finds its lamps by these indices.
    gb.Gears[0] = lampOn(*hud.sport, vehicle::colours::SportOff);
    gb.Gears[1] = lampOn(*hud.reverse, vehicle::colours::IdleLamp);
    gb.Gears[2] = lampOn(*hud.drive, vehicle::colours::IdleLamp);
    gb.CruiseControl = lampOn(*hud.cruise, vehicle::colours::White);
    gb.gearChange = soundOn(column, "Gear Sound", "gear");
    gb.handBrSound = soundOn(column, "Handbrake Sound", "handbrake");

    hud.drive->onClick.add(guarded(gb, [](vehicle::Gearbox& c) { c.Drive(); }));
    hud.reverse->onClick.add(guarded(gb, [](vehicle::Gearbox& c) { c.Reverse(); }));
    hud.sport->onClick.add(guarded(gb, [](vehicle::Gearbox& c) { c.Sport(); }));
    hud.cruise->onClick.add(guarded(gb, [](vehicle::Gearbox& c) { c.CruiseC(0); }));
    // Unlike the selector's other buttons, which act on a click, the handbrake reports press and
    // release separately.
    hud.handbrake->onPress.add(guarded(gb, [](vehicle::Gearbox& c) { c.HandB(1); }));
    hud.handbrake->onRelease.add(guarded(gb, [](vehicle::Gearbox& c) { c.HandB(0); }));
}

// Builds a wheel and a pair of arrows for each bottom corner. Both arrow pairs feed the same
// SmoothSteering, so it makes no difference to the component which side is in use.
void buildSteering(ControlsHud& hud, engine::Object& canvas) {
    engine::Object& root = canvas.scene().createObject("Steering", &canvas);
    auto& steering = root.addComponent<vehicle::SmoothSteering>();
    hud.steering = &steering;

    // Made once and shared by both wheels.
    auto wheelImage = steeringWheelIcon();
    for (int side = 0; side < 2; ++side) {
        const Vec2 outer = side == 1 ? BottomRight : BottomLeft;
        auto& img = engine::ui::createImage(root, side == 1 ? "Wheel Right" : "Wheel Left",
                                            corner(outer, {40.0f, 40.0f}, WheelSize), rgba8(255, 255, 255, 230));
        img.image = wheelImage;
        // The wheel turns about its own centre, not about the corner it is placed from.
        auto& rt = engine::ui::rectOf(img.object());
        rt.pivot = {0.5f, 0.5f};
        // Moving the pivot to the centre would shift the picture by half its size, so the position
        // is moved to make up for it. On the right, (-40, -40) becomes (-180, -180); on the left,
        // (40, -40) becomes (180, -180).
        rt.anchoredPosition += Vec2((side == 1 ? -0.5f : 0.5f) * WheelSize.x, -0.5f * WheelSize.y);
        auto& wheel = img.object().addComponent<vehicle::SteeringWheelControl>();
        wheel.rightSide = side == 1;
        wheel.pressedColor = rgba8(225, 225, 225);
        hud.wheel[size_t(side)] = &wheel;

        engine::Object& arrows =
            engine::ui::createRect(root, side == 1 ? "Arrows Right" : "Arrows Left",
                                   corner(outer, {Margin, Margin}, {ArrowSize.x * 2.0f + 20.0f, ArrowSize.y}))
                .object();
        Button& left = labelledButton(arrows, "Left", {{0.0f, 0.5f}, {0, 0}, ArrowSize}, "\u25C0", PanelGrey);
        Button& right = labelledButton(arrows, "Right", {{1.0f, 0.5f}, {0, 0}, ArrowSize}, "\u25B6", PanelGrey);
        // The sign is the direction, -1 for left and 1 for right. Release carries no direction, so
        // both arrows end with the same call.
        left.onPress.add(guarded(steering, [](vehicle::SmoothSteering& c) { c.pressSteer(-1); }));
        left.onRelease.add(guarded(steering, [](vehicle::SmoothSteering& c) { c.dePressSteer(); }));
        right.onPress.add(guarded(steering, [](vehicle::SmoothSteering& c) { c.pressSteer(1); }));
        right.onRelease.add(guarded(steering, [](vehicle::SmoothSteering& c) { c.dePressSteer(); }));
        hud.leftArrow[size_t(side)] = &left;
        hud.rightArrow[size_t(side)] = &right;
        // The component gets the panel holding both arrows, not the single buttons. The touch
        // layout later reads it back from here, so it must be set before that.
        steering.Arws[size_t(side)] = arrows;
    }
}

// Horn, lights, high beam and camera switch along the top edge. The camera button hangs from the
// root and not from the row, so that it can be placed separately in the layout editor.
void buildMisc(ControlsHud& hud, engine::Object& canvas) {
    engine::Object& root = canvas.scene().createObject("Misc", &canvas);
    auto& misc = root.addComponent<vehicle::MiscControls>();
    hud.misc = &misc;
    // The horn clip loops because the button can be held for any length of time; the gear and
    // handbrake sounds keep the default and play once.
    misc.hornAudio = soundOn(root, "Horn Sound", "horn", true);
    misc.lightSymbol = headlightIcons();

    const Vec2 top{0.5f, 0.0f};
    // The three light and horn buttons move together in the layout editor.
    hud.miscButtons = &engine::ui::createRect(root, "Misc Buttons", {top, {0.0f, Margin}, {370.0f, MiscButtonSize.y}})
                           .object();
    engine::Object& row = *hud.miscButtons;
    const Vec2 mid{0.5f, 0.5f};
    hud.horn = &labelledButton(row, "Horn", {mid, {-130.0f, 0.0f}, MiscButtonSize}, "HORN", PanelGrey);
    // The label is empty because the icon created below takes its place.
    hud.lights = &labelledButton(row, "Headlights", {mid, {0.0f, 0.0f}, MiscButtonSize}, "", PanelGrey);
    hud.highBeam = &labelledButton(row, "High Beam", {mid, {130.0f, 0.0f}, MiscButtonSize}, "HIGH", PanelGrey);

    auto& icon = engine::ui::createImage(hud.lights->object(), "Icon", {{0.5f, 0.5f}, {0, 0}, {56.0f, 56.0f}});
    icon.raycastTarget = false;
    // Takes the first symbol as the starting picture, so headlightIcons() must supply at least
    // one.
    icon.image = misc.lightSymbol.front();
    misc.headlights = icon;

    // The camera switch: the view rigs are built once the car exists, so the button looks
    // the switcher up when it is pressed. Its small label names the active view.
    hud.camera = &labelledButton(root, "Camera", {top, {260.0f, Margin}, MiscButtonSize}, "CAM", PanelGrey, 22.0f);
    if (engine::Object* text = hud.camera->object().findChild("Text"))
        engine::ui::rectOf(*text).anchoredPosition += Vec2(0.0f, -8.0f);
    hud.cameraView = &engine::ui::createText(hud.camera->object(), "View", {{0.5f, 1.0f}, {0.0f, -8.0f}, {90.0f, 22.0f}},
                                             "1", 16.0f);
    // Holds a Ref to the button and reaches the scene through it. A press before any switcher
    // exists is ignored.
    hud.camera->onClick.add([ref = engine::Ref<Button>(hud.camera)] {
        Button* b = ref.get();
        if (!b) return;
        if (auto* switcher = b->scene().findComponent<camera::SimpleActivatorMenu>()) switcher->NextCamera();
    });

    hud.horn->onPress.add(guarded(misc, [](vehicle::MiscControls& c) { c.Horn(1); }));
    hud.horn->onRelease.add(guarded(misc, [](vehicle::MiscControls& c) { c.Horn(0); }));
    hud.lights->onClick.add(guarded(misc, [](vehicle::MiscControls& c) { c.Lights(); }));
    hud.highBeam->onPress.add(guarded(misc, [](vehicle::MiscControls& c) { c.HighBeam(1); }));
    hud.highBeam->onRelease.add(guarded(misc, [](vehicle::MiscControls& c) { c.HighBeam(0); }));
}

}  // namespace

// The returned pointers refer to objects owned by the scene, so the struct must not be used after
// the scene is gone.
ControlsHud buildControlsHud(engine::Scene& scene, int sortOrder) {
    ControlsHud hud;
    hud.canvas = &engine::ui::createCanvas(scene, "Controls HUD", sortOrder);
    engine::Object& canvas = hud.canvas->object();
    // The pedal panel comes first: its reset runs when it is created, before the selector
    // starts and puts the car in D.
    buildPedals(hud, canvas);
    // The preference is read once, at build time. A value of 1 means steering on the right and so
    // the selector at the bottom left; any other value puts it at the bottom right.
    buildSelector(hud, canvas, engine::prefs().getInt(keys::LR) == 1);
    buildSteering(hud, canvas);
    buildMisc(hud, canvas);

    // Where the player put the controls (the layout editor's placements), and their opacity.
    hud.layout = &canvas.addComponent<TouchLayout>();
    hud.layout->group = canvas.addComponent<engine::ui::CanvasGroup>();
    auto& c = hud.layout->controls;
    // Both sides' variants go under one control, so the layout can treat the left and right wheel,
    // or the arrow panels, as the same thing.
    for (size_t side = 0; side < 2; ++side) {
        c[TouchLayout::Wheel].emplace_back(&hud.wheel[side]->object());
        c[TouchLayout::Arrows].emplace_back(hud.steering->Arws[side]);
    }
    // All four pedal panels are registered, whichever one is in use, so that a change of pedal
    // layout still finds its panel here.
    for (const PedalLayout& p : hud.pedal) c[TouchLayout::PedalPanel].emplace_back(p.panel);
    c[TouchLayout::Selector].emplace_back(&hud.gearbox->object());
    c[TouchLayout::Lights].emplace_back(hud.miscButtons);
    c[TouchLayout::Camera].emplace_back(&hud.camera->object());
    return hud;
}

}  // namespace scenes::hud
