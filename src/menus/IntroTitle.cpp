#include "menus/IntroTitle.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace menus {

float IntroTitle::alphaAt(float t) const {
    float in = fadeIn > 0.0f ? (t - delay) / fadeIn : (t >= delay ? 1.0f : 0.0f);
    float out = fadeOut > 0.0f ? 1.0f - (t - fadeOutAt) / fadeOut : (t >= fadeOutAt ? 0.0f : 1.0f);
    return std::clamp(std::min(in, out), 0.0f, 1.0f);
}

void IntroTitle::start() {
    elapsed_ = 0.0f;
    if (engine::ui::CanvasGroup* g = group.get()) g->alpha = alphaAt(0.0f);
}

void IntroTitle::update() {
    // Game time, like the intro's own sequence, so the fade and the load stay in step.
    elapsed_ += engine::Time::deltaTime();
    if (engine::ui::CanvasGroup* g = group.get()) g->alpha = alphaAt(elapsed_);
}

}  // namespace menus
