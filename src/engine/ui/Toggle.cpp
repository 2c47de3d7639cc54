/*
 * Flips a stored bool on a release over the widget and mirrors it in the check graphic.
 */
#include "engine/ui/Toggle.h"

namespace engine::ui {

void Toggle::awake() {
    Selectable::awake();
    updateVisuals();
}

void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    updateVisuals();
    onValueChanged.invoke(on_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    on_ = on;
    updateVisuals();
}

void Toggle::updateVisuals() {
    if (Graphic* g = checkGraphic.get()) g->setEnabled(on_);
}

void Toggle::onPointerUp(const PointerEvent&, bool over, bool) {
    // A press that slides off before its release flips nothing.
    if (over && interactable) setIsOn(!on_);
}

}  // namespace engine::ui
