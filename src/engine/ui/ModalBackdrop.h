#pragma once
// The screen behind a modal panel: dimmed as the panel comes in and taking every touch
// while it is open, so nothing of the HUD around the panel shows through or answers.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class CanvasGroup;
class PanelAnimator;

class ModalBackdrop : public Component {
public:
    Ref<PanelAnimator> panel;  // the panel it stands behind
    Ref<CanvasGroup> group;    // on this object, over its full-screen image

    void update() override;
    void remapRefs(const CloneMap& map) override;
};

}  // namespace engine::ui
