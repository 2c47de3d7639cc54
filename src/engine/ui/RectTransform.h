#pragma once
// Layout data of a UI widget: where its rect sits inside the parent's rect. Coordinates are
// canvas units with the origin at the top-left and y pointing down, so anchor (0, 0) is the
// parent's top-left corner and (1, 1) its bottom-right; a positive anchoredPosition.y moves
// the widget down. The object's Transform adds rotation (about Z, counter-clockwise on screen
// for a positive angle) and scale (x, y) about the pivot. An object without a RectTransform
// fills its parent.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};  // the pivot's offset from the anchors' reference point
    Vec2 sizeDelta{0.0f};         // size minus the anchors' span

    // Convenience set-ups.
    // A fixed-size rect whose pivot sits at `anchor` (and at the same point of the parent).
    void setAnchored(Vec2 anchor, Vec2 position, Vec2 size);
    void stretch(Vec2 insetMin = Vec2(0.0f), Vec2 insetMax = Vec2(0.0f));

    // Results of the last layout pass.
    // The rect in the parent's layout space (canvas units before this widget's rotation).
    const Rect& rect() const { return rect_; }
    // Window pixels of the rect's corners: top-left, top-right, bottom-right, bottom-left.
    void screenCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the corners in window pixels.
    Rect screenRect() const;
    // Window pixel -> this rect's layout space, and back.
    Vec2 screenToLocal(Vec2 screen) const;
    Vec2 localToScreen(Vec2 local) const;
    bool containsScreenPoint(Vec2 screen) const { return rect_.contains(screenToLocal(screen)); }

    // Layout step, done by the UI system: computes rect() inside `parentRect` and the matrix
    // for children from the parent's matrix.
    void computeLayout(const Rect& parentRect, const glm::mat3& parentToScreen);
    const glm::mat3& toScreen() const { return toScreen_; }

    // The rect a widget would get inside `parentRect` with the given layout data.
    static Rect place(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 anchoredPosition, Vec2 sizeDelta);
    // Pivot-relative rotation and scale taken from an object's Transform, in layout space.
    static glm::mat3 pivotMatrix(const Transform& t, Vec2 pivotPoint);

private:
    Rect rect_;
    glm::mat3 toScreen_{1.0f};
};

// The object's RectTransform, added when it has none.
RectTransform& rectOf(Object& o);

}  // namespace engine::ui
