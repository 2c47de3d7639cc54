/*
 * Turns pointer callbacks into events; lifting the last finger over an interactable button invokes
 * onRelease before onClick.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::onPointerDown(const PointerEvent&, bool firstFinger) {
    if (firstFinger) onPress.invoke();
}

void Button::onPointerUp(const PointerEvent&, bool over, bool lastFinger) {
    if (lastFinger) onRelease.invoke();
    if (over && interactable) onClick.invoke();
}

}  // namespace engine::ui
