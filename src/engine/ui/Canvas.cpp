/*
 * Computes the canvas's pixel scale and hands its registration, per-frame input polling and
 * pointer events to the scene's UiSystem.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

float Canvas::scaleFor(Vec2 screen) const {
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = math::clamp01(matchWidthOrHeight);
    // Blending logarithms lets opposite ratios cancel: at m = 0.5, doubled width and halved height
    // give exp2(1 + (-1 - 1) * 0.5) = 1.
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::handlePointer(int fingerId, TouchPhase phase, Vec2 position) {
    scene().system<UiSystem>().handlePointer(fingerId, phase, position);
}

void Canvas::onEnable() { scene().system<UiSystem>().addCanvas(this); }
void Canvas::onDisable() { scene().system<UiSystem>().removeCanvas(this); }

void Canvas::update() { scene().system<UiSystem>().pollInput(); }

}  // namespace engine::ui
