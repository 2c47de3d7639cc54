#include "engine/ui/Selectable.h"

#include "engine/core/Scene.h"

#include <algorithm>

namespace engine::ui {

void Selectable::awake() { rectOf(object()); }

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

bool Selectable::isHeldBy(int fingerId) const {
    return std::find(fingers_.begin(), fingers_.end(), fingerId) != fingers_.end();
}

void Selectable::refreshTint() {
    if (Graphic* g = graphic()) g->setTint(!interactable ? disabledColor : isPressed() ? pressedColor : normalColor);
}

void Selectable::pointerDown(const PointerEvent& e) {
    if (isHeldBy(e.fingerId)) return;
    fingers_.push_back(e.fingerId);
    refreshTint();
    onPointerDown(e, fingers_.size() == 1);
}

void Selectable::pointerDrag(const PointerEvent& e) {
    if (isHeldBy(e.fingerId)) onPointerDrag(e);
}

void Selectable::pointerUp(const PointerEvent& e, bool over) {
    if (!isHeldBy(e.fingerId)) return;
    fingers_.erase(std::find(fingers_.begin(), fingers_.end(), e.fingerId));
    refreshTint();
    onPointerUp(e, over, fingers_.empty());
}

void Selectable::onDisable() {
    // The whole scene is going: no release reaches listeners that may be gone already.
    if (scene().tearingDown()) {
        fingers_.clear();
        return;
    }
    // A widget hidden under a held finger still gets its release, so a held pedal or
    // steering arrow never stays down when its panel goes away.
    std::vector<int> held = fingers_;
    for (int f : held) {
        PointerEvent e;
        e.fingerId = f;
        e.phase = TouchPhase::Canceled;
        pointerUp(e, false);
    }
}

}  // namespace engine::ui
