/*
 * Keeps the driving HUD's control placements in the preferences and applies them to the live UI
 * objects. On start the builder's own anchors, pivot, position and scale are recorded first, then
 * the stored placements of the current pedal layout go over them, so restore can return to the
 * built state later. Placing and restoring touch only the UI, while store and clear touch only the
 * preferences, so a caller that wants both must do both.
 */
#include "scenes/hud/TouchLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "state/Keys.h"
#include "vehicle/Pedals.h"

namespace scenes::hud {
namespace {

// Each layout owns eight consecutive slots, so layout 1, control 2 is slot 10. Control numbers
// must stay below 8 to keep layouts apart, and reordering the enum would hand stored placements to
// the wrong controls.
int keyIndex(int layout, int control) { return layout * 8 + control; }

bool finite(float v) { return std::isfinite(v); }

}  // namespace

const char* TouchLayout::controlLabel(int control) {
    static const char* labels[ControlCount] = {"WHEEL", "ARROWS", "PEDALS", "SELECTOR", "LIGHTS", "CAMERA"};
    return control >= 0 && control < ControlCount ? labels[control] : "?";
}

int TouchLayout::currentLayout() {
    auto& s = engine::prefs();
    return vehicle::Pedals::layoutFor(s.getInt(keys::LR), s.getInt(keys::Pedals));
}

bool TouchLayout::stored(int layout, int control, Placement& out) {
    const auto& s = engine::prefs();
    const int i = keyIndex(layout, control);
    // The test below is written as !(scale > 0) so that a NaN scale fails too. On failure `out` is
    // left untouched; a stored scale of 2.0 comes back as 1.6.
    const float scale = s.getFloat(keys::hudScale(i));
    const float x = s.getFloat(keys::hudX(i)), y = s.getFloat(keys::hudY(i));
    // A hand-edited or damaged save cannot throw a control off screen.
    if (!(scale > 0.0f) || !finite(scale) || !finite(x) || !finite(y)) return false;
    out.scale = std::clamp(scale, MinScale, MaxScale);
    out.centre = {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
    return true;
}

void TouchLayout::store(int layout, int control, const Placement& p) {
    auto& s = engine::prefs();
    const int i = keyIndex(layout, control);
    s.setFloat(keys::hudX(i), p.centre.x);
    s.setFloat(keys::hudY(i), p.centre.y);
    s.setFloat(keys::hudScale(i), p.scale);
}

void TouchLayout::clear(int layout) {
    auto& s = engine::prefs();
    for (int c = 0; c < ControlCount; ++c) {
        const int i = keyIndex(layout, c);
        s.deleteKey(keys::hudX(i));
        s.deleteKey(keys::hudY(i));
        s.deleteKey(keys::hudScale(i));
    }
}

float TouchLayout::storedOpacity() {
    const float a = engine::prefs().getFloat(keys::HudOpacity);
    // Zero, negative or non-finite values mean full opacity, while a small positive one is raised
    // to the floor: 0.1 gives 0.25.
    return a > 0.0f && finite(a) ? std::clamp(a, MinOpacity, 1.0f) : 1.0f;
}

void TouchLayout::recordBuilt() {
    for (auto& b : built_) b.clear();
    for (int c = 0; c < ControlCount; ++c)
        for (const auto& ref : controls[size_t(c)]) {
            // An object that is gone or has no RectTransform still gets an empty record, so index
            // i in `built_` stays matched to index i in `controls` for restore.
            engine::Object* o = ref.get();
            auto* rt = o ? o->getComponent<engine::ui::RectTransform>() : nullptr;
            built_[size_t(c)].push_back(rt ? Built{rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                                                   o->transform().localScale}
                                           : Built{});
        }
}

void TouchLayout::start() {
    // Recorded here, not when created: the HUD builder fills `controls` after adding this.
    recordBuilt();
    const int layout = currentLayout();
    for (int c = 0; c < ControlCount; ++c) {
        Placement p;
        if (stored(layout, c, p)) place(c, p);
    }
    setOpacity(storedOpacity());
}

void TouchLayout::place(int control, const Placement& p) {
    if (control < 0 || control >= ControlCount) return;
    for (const auto& ref : controls[size_t(control)]) {
        engine::Object* o = ref.get();
        auto* rt = o ? o->getComponent<engine::ui::RectTransform>() : nullptr;
        if (!rt) continue;
        // Anchored at the centre's fraction of the screen: the same place on any window.
        rt->anchorMin = rt->anchorMax = p.centre;
        // A central pivot with no offset puts the object's middle on the anchor point, so scaling
        // grows it evenly about that centre.
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = engine::Vec2(0.0f);
        o->transform().localScale = engine::Vec3(p.scale, p.scale, 1.0f);
    }
}

void TouchLayout::restore(int control) {
    if (control < 0 || control >= ControlCount) return;
    const auto& list = controls[size_t(control)];
    // Paired by index: an object added to `controls` after recordBuilt has no record and is left
    // alone.
    for (size_t i = 0; i < list.size() && i < built_[size_t(control)].size(); ++i) {
        engine::Object* o = list[i].get();
        auto* rt = o ? o->getComponent<engine::ui::RectTransform>() : nullptr;
        if (!rt) continue;
        const Built& b = built_[size_t(control)][i];
        rt->anchorMin = b.anchorMin;
        rt->anchorMax = b.anchorMax;
        rt->pivot = b.pivot;
        rt->anchoredPosition = b.anchoredPosition;
        o->transform().localScale = b.scale;
    }
}

void TouchLayout::setOpacity(float alpha) {
    if (engine::ui::CanvasGroup* g = group.get()) g->alpha = std::clamp(alpha, MinOpacity, 1.0f);
}

engine::Object* TouchLayout::shown(int control) const {
    if (control < 0 || control >= ControlCount) return nullptr;
    for (const auto& ref : controls[size_t(control)])
        if (engine::Object* o = ref.get(); o && o->activeInHierarchy()) return o;
    return nullptr;
}

void TouchLayout::remapRefs(const engine::CloneMap& map) {
    for (auto& list : controls)
        for (auto& r : list) map.remap(r);
    map.remap(group);
}

}  // namespace scenes::hud
