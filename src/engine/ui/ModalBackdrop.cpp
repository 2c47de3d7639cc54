#include "engine/ui/ModalBackdrop.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelAnimator.h"

namespace engine::ui {

void ModalBackdrop::update() {
    CanvasGroup* g = group.get();
    if (!g) return;
    const PanelAnimator* p = panel.get();
    // Follows the panel's own fade; a panel that is gone leaves nothing to stand behind.
    g->alpha = p && p->object().activeInHierarchy() ? p->progress() : 0.0f;
    g->blocksRaycasts = p && p->isOn();
}

void ModalBackdrop::remapRefs(const CloneMap& map) {
    map.remap(panel);
    map.remap(group);
}

}  // namespace engine::ui
