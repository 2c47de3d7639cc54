#pragma once
// The intro's title card: fades the title in after a moment of black, holds it, and fades
// it out again just before the menu scene takes over.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace menus {

class IntroTitle : public engine::Component {
public:
    engine::Ref<engine::ui::CanvasGroup> group;
    float delay = 0.2f;
    float fadeIn = 0.8f;
    float fadeOutAt = 2.9f;  // dark again just before the menu loads at 3.5 s
    float fadeOut = 0.5f;

    // Title opacity at `t` seconds after the intro started.
    float alphaAt(float t) const;

    void start() override;
    void update() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace menus
