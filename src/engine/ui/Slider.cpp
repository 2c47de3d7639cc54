/*
 * Limits a value to a range, optionally rounds it, and mirrors it in the fill and handle anchors.
 * A pointer position becomes a fraction of the rect, then a value by way of setNormalizedValue and
 * setValue. Both setters go through assign, whose result says whether the value changed and so
 * whether setValue notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::awake() {
    Selectable::awake();
    assign(value_);
    // assign redraws only on a change, so a value that already fits needs this call.
    updateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // This also holds for a reversed range: from 10 to 0, a value of 2.5 gives 0.75.
    return math::clamp01((value_ - minValue) / (maxValue - minValue));
}

bool Slider::assign(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return false;
    value_ = v;
    updateVisuals();
    return true;
}

void Slider::setValue(float v) {
    if (assign(v)) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) { assign(v); }

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    int axis = horizontal ? 0 : 1;
    // In y-down layout space "bottom to top" grows from anchor 1 towards 0.
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
    float pos = reversed ? 1.0f - t : t;
    // Bottom to top at t 0.25 gives pos 0.75, so the fill spans 0.75 to 1, the lowest quarter.
    // Anchors on the other axis are left alone.
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin[axis] = reversed ? pos : 0.0f;
        f->anchorMax[axis] = reversed ? 1.0f : pos;
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin[axis] = pos;
        h->anchorMax[axis] = pos;
    }
}

void Slider::followPointer(const PointerEvent& e) {
    RectTransform* rt = rect();
    if (!rt) return;
    const Rect& r = rt->rect();
    Vec2 local = rt->screenToLocal(e.position);
    float t = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.w > 0 ? (local.x - r.x) / r.w : 0.0f; break;
        case SliderDirection::RightToLeft: t = r.w > 0 ? (r.x + r.w - local.x) / r.w : 0.0f; break;
        case SliderDirection::TopToBottom: t = r.h > 0 ? (local.y - r.y) / r.h : 0.0f; break;
        case SliderDirection::BottomToTop: t = r.h > 0 ? (r.y + r.h - local.y) / r.h : 0.0f; break;
    }
    setNormalizedValue(math::clamp01(t));
}

void Slider::onPointerDown(const PointerEvent& e, bool firstFinger) {
    // The latest finger on the slider steers it.
    dragFinger_ = e.fingerId;
    // Fires before the value moves, and whether or not the slider is interactable.
    if (firstFinger) onPress.invoke();
    if (interactable) followPointer(e);
}

void Slider::onPointerDrag(const PointerEvent& e) {
    if (e.fingerId == dragFinger_ && interactable) followPointer(e);
}

void Slider::onPointerUp(const PointerEvent& e, bool, bool lastFinger) {
    // No finger steers after this until a new press, even if an earlier one is still held.
    if (e.fingerId == dragFinger_) dragFinger_ = -1;
    if (lastFinger) onRelease.invoke();
}

}  // namespace engine::ui
