#pragma once
// Alpha and input switches for a whole subtree: children draw with the product of the
// group alphas above them, and a group that is (nearly) transparent, not interactable or
// not blocking raycasts lets no pointer reach its widgets. Panels fade through it.
#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Below this the group counts as invisible and takes no input.
    static constexpr float kInvisibleAlpha = 0.01f;
};

}  // namespace engine::ui
