/*
 * Turns anchors, pivot, offset and size into a rect, and that rect into window pixels.
 * computeLayout places the rect in the parent's layout space, then combines this widget's rotation
 * and scale with the parent's matrix; the corner, bounds and point conversions read the stored
 * result. A parent must therefore be laid out before its children, and changed layout data shows
 * only after the next computeLayout.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine::ui {

namespace {
Vec2 apply(const glm::mat3& m, Vec2 p) {
    Vec3 r = m * Vec3(p, 1.0f);
    return {r.x, r.y};
}
}  // namespace

void RectTransform::setAnchored(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    // Insets shrink the rect on each side; the pivot sits mid-way between them.
    sizeDelta = -(insetMin + insetMax);
    // Insets of 10 left and 30 right in an 800-wide parent give width 760 and offset -10, so the
    // rect spans 10 to 770.
    anchoredPosition = (insetMin - insetMax) * 0.5f;
}

Rect RectTransform::place(const Rect& p, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 sizeDelta) {
    Vec2 a0 = p.min() + aMin * Vec2(p.w, p.h);
    Vec2 a1 = p.min() + aMax * Vec2(p.w, p.h);
    Vec2 size = (a1 - a0) + sizeDelta;
    Vec2 ref = a0 + (a1 - a0) * pivot;
    // A 100x50 rect with anchors and pivot (1, 1) and pos (-10, -10) in an 800x600 parent has its
    // pivot point at (790, 590) and its top-left at (690, 540).
    Vec2 pivotPoint = ref + pos;
    Vec2 mn = pivotPoint - size * pivot;
    return {mn.x, mn.y, size.x, size.y};
}

glm::mat3 RectTransform::pivotMatrix(const Transform& t, Vec2 pv) {
    // The X axis after rotation, seen on a y-down screen: counter-clockwise stays so.
    Vec3 x = t.localRotation * Vec3(1, 0, 0);
    Vec2 ax(x.x, -x.y);
    // A rotation out of the plane shortens the projected axis. Normalising keeps only its
    // direction, and an axis seen end-on falls back to no rotation.
    float len = std::sqrt(ax.x * ax.x + ax.y * ax.y);
    ax = len > 1e-6f ? ax / len : Vec2(1, 0);
    Vec2 ay(-ax.y, ax.x);
    Vec2 s(t.localScale.x, t.localScale.y);
    if (ax.x == 1.0f && s.x == 1.0f && s.y == 1.0f) return glm::mat3(1.0f);
    // columns: image of x axis, image of y axis, translation keeping the pivot fixed
    Vec2 cx = ax * s.x, cy = ay * s.y;
    Vec2 tr = pv - (cx * pv.x + cy * pv.y);
    return glm::mat3(Vec3(cx, 0), Vec3(cy, 0), Vec3(tr, 1));
}

void RectTransform::computeLayout(const Rect& parentRect, const glm::mat3& parentToScreen) {
    rect_ = place(parentRect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    Vec2 pv = rect_.min() + Vec2(rect_.w, rect_.h) * pivot;
    // The widget's own rotation and scale apply first, the parent's matrix after them.
    toScreen_ = parentToScreen * pivotMatrix(transform(), pv);
}

void RectTransform::screenCorners(Vec2 out[4]) const {
    out[0] = apply(toScreen_, {rect_.x, rect_.y});
    out[1] = apply(toScreen_, {rect_.x + rect_.w, rect_.y});
    out[2] = apply(toScreen_, {rect_.x + rect_.w, rect_.y + rect_.h});
    out[3] = apply(toScreen_, {rect_.x, rect_.y + rect_.h});
}

Rect RectTransform::screenRect() const {
    Vec2 c[4];
    screenCorners(c);
    Vec2 mn = c[0], mx = c[0];
    for (auto& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const { return apply(glm::inverse(toScreen_), screen); }
Vec2 RectTransform::localToScreen(Vec2 local) const { return apply(toScreen_, local); }

RectTransform& rectOf(Object& o) {
    if (auto* r = o.getComponent<RectTransform>()) return *r;
    return o.addComponent<RectTransform>();
}

}  // namespace engine::ui
