#pragma once
// Root of a UI tree. Layout happens in canvas units at the reference resolution (1280x720);
// the canvas scales with the window by blending the width and height ratios in log space
// by `matchWidthOrHeight` (0 follows the width, 1 the height; default 1, so a 16:9 layout
// keeps its vertical layout on any aspect and wider windows get more room at the sides).
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/input/Input.h"

namespace engine::ui {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 1.0f;
    // Higher canvases draw on top and get pointers first; of two with the same order, the
    // one enabled later is on top.
    int sortOrder = 0;

    // Pixels per canvas unit for a window of this size.
    float scaleFor(Vec2 screenSize) const;
    // Canvas size in units for a window of this size.
    Vec2 sizeFor(Vec2 screenSize) const { return screenSize / scaleFor(screenSize); }

    // Routes one pointer event through the scene's UI (all canvases), window pixels.
    void handlePointer(int fingerId, TouchPhase phase, Vec2 position);

    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace engine::ui
