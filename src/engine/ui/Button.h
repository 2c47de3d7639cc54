#pragma once
// A push button. onPress fires when the first finger lands on it, onRelease when the last
// finger lifts (wherever it is by then, or when the button is hidden), onClick when a finger
// lifts over the button it pressed. Pedals and steering arrows use press/release.
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
public:
    Event<> onClick;
    Event<> onPress;
    Event<> onRelease;

protected:
    void onPointerDown(const PointerEvent&, bool firstFinger) override;
    void onPointerUp(const PointerEvent&, bool over, bool lastFinger) override;
};

}  // namespace engine::ui
