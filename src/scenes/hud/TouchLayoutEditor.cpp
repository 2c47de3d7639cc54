/*
 * Turns touches and toolbar presses into control placements, trying each one on the live HUD and
 * keeping it only if it fits. Drags, pinches and the size buttons all end in tryPlace, which
 * places the control, runs a layout pass, measures the result and either records it in `placed_`
 * or goes back to the last recorded placement. Moves are stored only by Save, while Reset clears
 * the stored ones at once. Screen rectangles follow a move only after a layout pass, so code that
 * moves a control must run one before measuring.
 */
#include "scenes/hud/TouchLayoutEditor.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "scenes/hud/ControlsHud.h"
#include "state/Keys.h"

namespace scenes::hud {
namespace {

using engine::Vec2;
using engine::ui::Rect;

const engine::ui::Color HandleIdle = engine::ui::rgba8(255, 138, 0, 60);
const engine::ui::Color HandleSelected = engine::ui::rgba8(255, 138, 0, 130);

bool overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so controls may sit edge to edge: a rectangle spanning 0 to 100
    // does not overlap one that starts at 100.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect screenRectOf(engine::Object& o) { return engine::ui::rectOf(o).screenRect(); }

Vec2 screenSize() { return engine::Input::windowSize(); }

}  // namespace

void TouchLayoutEditor::start() {
    TouchLayout* l = layout.get();
    if (!l) return;
    // Placements are measured from screen rectangles, so a layout pass must come first.
    scene().system<engine::ui::UiSystem>().layout();
    for (int c = 0; c < TouchLayout::ControlCount; ++c) placed_[size_t(c)] = placementOf(c);
    if (engine::ui::Slider* s = opacity.get()) s->setValueWithoutNotify(TouchLayout::storedOpacity());
    showStatus("DRAG A CONTROL, PINCH OR - / + TO SIZE IT");
}

TouchLayout::Placement TouchLayoutEditor::placementOf(int control) const {
    TouchLayout::Placement p;
    TouchLayout* l = layout.get();
    engine::Object* o = l ? l->shown(control) : nullptr;
    // A control with no object showing yields the default placement, centre 0.5 and scale 1.
    // tryPlace refuses such a control, so this default is not marked as moved.
    if (!o) return p;
    const Rect r = screenRectOf(*o);
    const Vec2 size = screenSize();
    p.centre = r.center() / size;
    p.scale = o->transform().localScale.x;
    return p;
}

bool TouchLayoutEditor::fits(int control) const {
    TouchLayout* l = layout.get();
    engine::Object* o = l ? l->shown(control) : nullptr;
    if (!o) return false;
    const Rect r = screenRectOf(*o);
    const Vec2 size = screenSize();
    constexpr float Slack = 0.5f;  // rounding of the layout
    if (r.x < -Slack || r.y < -Slack || r.x + r.w > size.x + Slack || r.y + r.h > size.y + Slack) return false;
    for (int other = 0; other < TouchLayout::ControlCount; ++other) {
        if (other == control) continue;
        if (engine::Object* b = l->shown(other); b && overlap(r, screenRectOf(*b))) return false;
    }
    return true;
}

bool TouchLayoutEditor::tryPlace(int control, const TouchLayout::Placement& want) {
    TouchLayout* l = layout.get();
    if (!l || !l->shown(control)) return false;
    TouchLayout::Placement p = want;
    p.scale = std::clamp(p.scale, TouchLayout::MinScale, TouchLayout::MaxScale);
    auto& ui = scene().system<engine::ui::UiSystem>();
    // The control is moved for real and then measured, since its size on screen comes from its
    // object and not from the placement alone. place leaves active states as they are, so shown
    // still finds the object checked above.
    l->place(control, p);
    ui.layout();
    // Pushed back inside the screen's edges first.
    const Rect r = screenRectOf(*l->shown(control));
    const Vec2 size = screenSize();
    // In a window 1000 wide, a left edge at -20 gives a shift of 20, which adds 0.02 to the
    // centre. No shift can cure a control wider than the window, so fits rejects it below.
    Vec2 shift{0.0f};
    if (r.x < 0.0f) shift.x = -r.x;
    if (r.x + r.w > size.x) shift.x = size.x - (r.x + r.w);
    if (r.y < 0.0f) shift.y = -r.y;
    if (r.y + r.h > size.y) shift.y = size.y - (r.y + r.h);
    if (shift != Vec2(0.0f)) {
        p.centre += shift / size;
        l->place(control, p);
        ui.layout();
    }
    if (!fits(control)) {
        // On top of another control (or too big for the screen): it stays where it was.
        l->place(control, placed_[size_t(control)]);
        ui.layout();
        return false;
    }
    // Written only on success, which makes it both the placement to fall back to and the base for
    // the next step.
    placed_[size_t(control)] = p;
    moved_[size_t(control)] = true;
    return true;
}

int TouchLayoutEditor::controlAt(Vec2 screen) const {
    TouchLayout* l = layout.get();
    if (!l) return -1;
    // Searched from the last control back, so where two rectangles share a point the
    // higher-numbered control gets it.
    for (int c = TouchLayout::ControlCount - 1; c >= 0; --c)
        if (engine::Object* o = l->shown(c); o && screenRectOf(*o).contains(screen)) return c;
    return -1;
}

void TouchLayoutEditor::select(int control) {
    selected_ = control;
    for (int c = 0; c < TouchLayout::ControlCount; ++c)
        if (engine::ui::Image* h = handles[size_t(c)].get()) h->color = c == control ? HandleSelected : HandleIdle;
}

void TouchLayoutEditor::grow() {
    if (selected_ < 0) return;
    TouchLayout::Placement p = placed_[size_t(selected_)];
    // Steps multiply, so shrink undoes grow until a limit cuts a step short: with room to grow,
    // five presses from 1.0 stop at 1.6 (1.1^5 is about 1.61), and one press back gives about
    // 1.45.
    p.scale *= ScaleStep;
    tryPlace(selected_, p);
}

void TouchLayoutEditor::shrink() {
    if (selected_ < 0) return;
    TouchLayout::Placement p = placed_[size_t(selected_)];
    p.scale /= ScaleStep;
    tryPlace(selected_, p);
}

void TouchLayoutEditor::setOpacity(float alpha) {
    if (TouchLayout* l = layout.get()) l->setOpacity(alpha);
}

void TouchLayoutEditor::Save() {
    // Controls not moved are skipped, so they keep an earlier stored placement or go on following
    // the HUD builder. Opacity has one key for all layouts and is written whenever there is a
    // slider.
    const int current = TouchLayout::currentLayout();
    for (int c = 0; c < TouchLayout::ControlCount; ++c)
        if (moved_[size_t(c)]) TouchLayout::store(current, c, placed_[size_t(c)]);
    if (engine::ui::Slider* s = opacity.get())
        engine::prefs().setFloat(keys::HudOpacity, std::clamp(s->value(), TouchLayout::MinOpacity, 1.0f));
    showStatus("SAVED");
}

void TouchLayoutEditor::Reset() {
    TouchLayout* l = layout.get();
    if (!l) return;
    // Only the current pedal layout's placements are cleared, but the opacity is shared, so
    // deleting it affects every layout.
    TouchLayout::clear(TouchLayout::currentLayout());
    engine::prefs().deleteKey(keys::HudOpacity);
    for (int c = 0; c < TouchLayout::ControlCount; ++c) {
        l->restore(c);
        moved_[size_t(c)] = false;
    }
    // Setting the slider without notifying does not run its callback, so the HUD group needs its
    // own call.
    l->setOpacity(1.0f);
    if (engine::ui::Slider* s = opacity.get()) s->setValueWithoutNotify(1.0f);
    // The restored anchors must be laid out before placementOf measures them, or `placed_` would
    // keep the old positions.
    scene().system<engine::ui::UiSystem>().layout();
    for (int c = 0; c < TouchLayout::ControlCount; ++c) placed_[size_t(c)] = placementOf(c);
    showStatus("BACK TO THE STANDARD LAYOUT");
}

void TouchLayoutEditor::Exit() {
    // Set first, so that update no longer forces the time scale back to 0 while the menu loads.
    // Moves not saved by now are not stored.
    exiting_ = true;
    engine::prefs().deleteKey(keys::HudEdit);
    engine::Time::setScale(1.0f);
    if (engine::Engine::exists()) engine::Engine::get().scenes().loadAsync(menuScene);
}

void TouchLayoutEditor::showStatus(const char* text) {
    if (engine::ui::Text* t = status.get()) t->text = text;
}

void TouchLayoutEditor::handleTouches() {
    const auto& touches = engine::Input::touches();
    engine::Object* bar = toolbar.get();
    // Two fingers: a pinch sizes the selected control.
    std::vector<const engine::Touch*> down;
    for (const engine::Touch& t : touches)
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) down.push_back(&t);
    if (down.size() >= 2 && selected_ >= 0) {
        const float d = glm::length(down[0]->position - down[1]->position);
        if (!pinchStart_) {
            pinchStart_ = d;
            pinchScale_ = placed_[size_t(selected_)].scale;
            // Ends the drag, so the finger left down after a pinch does not pull the control
            // along; moving it again takes a new touch.
            dragFinger_ = -1;
        } else if (*pinchStart_ > 1.0f) {
            TouchLayout::Placement p = placed_[size_t(selected_)];
            // Scaled from the pinch's start and not from the last frame, so refused steps build up
            // no error. Fingers going from 200 to 300 apart turn a scale of 1.0 into 1.5. The
            // start distance must exceed 1, which keeps the division from blowing up.
            p.scale = pinchScale_ * d / *pinchStart_;
            tryPlace(selected_, p);
        }
        return;
    }
    pinchStart_.reset();
    for (const engine::Touch& t : touches) {
        switch (t.phase) {
            case engine::TouchPhase::Began: {
                if (bar && screenRectOf(*bar).contains(t.position)) break;
                const int c = controlAt(t.position);
                if (c < 0) break;
                select(c);
                dragFinger_ = t.fingerId;
                grabAt_ = t.position;
                grabCentre_ = placed_[size_t(c)].centre;
                break;
            }
            case engine::TouchPhase::Moved:
                if (t.fingerId == dragFinger_ && selected_ >= 0) {
                    TouchLayout::Placement p = placed_[size_t(selected_)];
                    // Measured from where the finger landed, so a control grabbed off-centre does
                    // not jump, and after refused moves it catches up once the finger reaches a
                    // free place. In a window 1000 wide, 100 to the right adds 0.1.
                    p.centre = grabCentre_ + (t.position - grabAt_) / screenSize();
                    tryPlace(selected_, p);
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (t.fingerId == dragFinger_) dragFinger_ = -1;
                break;
            case engine::TouchPhase::Stationary: break;
        }
    }
}

void TouchLayoutEditor::update() {
    if (exiting_) return;
    // The map's first frame stays frozen behind the HUD while the player edits.
    engine::Time::setScale(0.0f);
    handleTouches();
}

void TouchLayoutEditor::lateUpdate() {
    TouchLayout* l = layout.get();
    if (!l) return;
    // Each handle covers its control as it is now.
    for (int c = 0; c < TouchLayout::ControlCount; ++c) {
        engine::ui::Image* h = handles[size_t(c)].get();
        if (!h) continue;
        engine::Object* o = l->shown(c);
        h->object().setActive(o != nullptr);
        if (!o) continue;
        const Rect r = screenRectOf(*o);
        auto& rt = engine::ui::rectOf(h->object());
        // Zero anchors and pivot make anchoredPosition the rectangle's own corner, so position and
        // size can be copied straight from the screen rectangle.
        rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
        rt.pivot = {0.0f, 0.0f};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.w, r.h};
    }
}

void TouchLayoutEditor::remapRefs(const engine::CloneMap& map) {
    map.remap(layout);
    for (auto& h : handles) map.remap(h);
    map.remap(toolbar);
    map.remap(opacity);
    map.remap(status);
}

TouchLayoutEditor& buildTouchLayoutEditor(engine::Scene& scene, const ControlsHud& hud) {
    using engine::ui::Button;
    engine::ui::Canvas& canvas = engine::ui::createCanvas(scene, "Layout Editor", 100);
    engine::Object& root = canvas.object();
    auto& editor = root.addComponent<TouchLayoutEditor>();
    editor.layout = hud.layout;

    // Takes every touch, so the HUD's own buttons under it do nothing while editing.
    auto& blocker = engine::ui::createImage(root, "Blocker", {}, engine::ui::Color(0.0f, 0.0f, 0.0f, 0.18f));
    engine::ui::rectOf(blocker.object()).stretch();
    for (int c = 0; c < TouchLayout::ControlCount; ++c) {
        auto& h = engine::ui::createImage(root, std::string("Handle ") + TouchLayout::controlLabel(c), {}, HandleIdle);
        // controlAt matches touches to controls by rectangle, so the handles need no UI hits of
        // their own.
        h.raycastTarget = false;
        auto& name = engine::ui::createText(h.object(), "Label", {}, TouchLayout::controlLabel(c), 18.0f);
        engine::ui::rectOf(name.object()).stretch();
        editor.handles[size_t(c)] = h;
    }

    const engine::ui::Color bar = engine::ui::rgba8(12, 14, 22, 235);
    auto& strip = engine::ui::createImage(root, "Toolbar", {{0.5f, 0.5f}, {0.0f, -150.0f}, {760.0f, 150.0f}}, bar);
    editor.toolbar = strip.object();
    engine::Object& t = strip.object();
    editor.status = engine::ui::createText(t, "Status", {{0.5f, 0.0f}, {0.0f, 10.0f}, {720.0f, 30.0f}}, "", 20.0f);
    const engine::ui::Color plate = engine::ui::rgba8(40, 44, 60, 255), white = engine::ui::rgba8(255, 255, 255);
    const engine::Ref<TouchLayoutEditor> ref(&editor);
    // Positions are kept in step by hand: between neighbouring buttons x + w + 10 gives the next
    // x, as in 340 + 125 + 10 = 475, so widening one means moving those after it. The callback
    // looks its Ref up on each press and does nothing once the editor is gone.
    auto button = [&](const char* name, const char* text, float x, float w, void (TouchLayoutEditor::*fn)()) {
        Button& b = engine::ui::createButton(t, name, {{0.0f, 1.0f}, {x, -16.0f}, {w, 56.0f}}, text, plate, white);
        b.onClick.add([ref, fn] {
            if (TouchLayoutEditor* e = ref.get()) (e->*fn)();
        });
    };
    button("Smaller", "-", 20.0f, 60.0f, &TouchLayoutEditor::shrink);
    button("Bigger", "+", 90.0f, 60.0f, &TouchLayoutEditor::grow);
    engine::ui::createText(t, "Opacity Caption", {{0.0f, 1.0f}, {170.0f, -50.0f}, {150.0f, 24.0f}}, "OPACITY", 16.0f);
    engine::ui::Slider& s = engine::ui::createSlider(t, "Opacity", {{0.0f, 1.0f}, {170.0f, -26.0f}, {150.0f, 20.0f}});
    // The same floor as the clamp in TouchLayout, so the slider offers no value that would be
    // raised. The 1.0 set below lasts until start puts in the stored opacity.
    s.minValue = TouchLayout::MinOpacity;
    s.maxValue = 1.0f;
    s.setValueWithoutNotify(1.0f);
    s.onValueChanged.add([ref](float v) {
        if (TouchLayoutEditor* e = ref.get()) e->setOpacity(v);
    });
    editor.opacity = s;
    button("Save Layout", "SAVE", 340.0f, 125.0f, &TouchLayoutEditor::Save);
    button("Reset Layout", "RESET", 475.0f, 125.0f, &TouchLayoutEditor::Reset);
    button("Exit Editor", "EXIT", 610.0f, 130.0f, &TouchLayoutEditor::Exit);
    return editor;
}

}  // namespace scenes::hud
