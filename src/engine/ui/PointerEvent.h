#pragma once
// One pointer (mouse or finger) event as widgets receive it, in window pixels.
#include "engine/core/MathUtil.h"
#include "engine/input/Input.h"

namespace engine::ui {

struct PointerEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
};

}  // namespace engine::ui
