/*
 * Moves a panel between hidden and shown by stepping t_ towards the end that on_ selects, with
 * apply writing the result to the RectTransform and CanvasGroup. setBool changes the target, and
 * update then moves the panel frame by frame. Reversing midway continues from the current t_. The
 * offset is measured from the position awake records.
 */
#include "engine/ui/PanelAnimator.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

bool PanelAnimator::checkName(std::string_view name) const {
    if (name == "on") return true;
    log::warn("ui", "panel '" + object().name + "' has no bool parameter '" + std::string(name) + "'");
    return false;
}

void PanelAnimator::setBool(std::string_view name, bool value) {
    if (!checkName(name)) return;
    on_ = value;
    onSet_ = true;
    apply();
}

bool PanelAnimator::getBool(std::string_view name) const { return checkName(name) && on_; }

void PanelAnimator::toggle(std::string_view name) {
    if (checkName(name)) setBool(name, !on_);
}

void PanelAnimator::finish() {
    t_ = on_ ? 1.0f : 0.0f;
    apply();
}

void PanelAnimator::awake() {
    RectTransform& rt = rectOf(object());
    if (!object().getComponent<CanvasGroup>()) object().addComponent<CanvasGroup>();
    // Done once: after apply, anchoredPosition may include hiddenOffset, and capturing it again
    // would make that the shown place.
    if (!captured_) {
        // The authored position is where the panel sits when shown.
        shownPosition_ = rt.anchoredPosition;
        captured_ = true;
        // A panel switched before the scene woke starts in that state, without animating.
        if (!onSet_) on_ = startOn;
        t_ = on_ ? 1.0f : 0.0f;
    }
    apply();
}

void PanelAnimator::update() {
    float target = on_ ? 1.0f : 0.0f;
    // Only while moving, so game code may place or fade a panel that is at rest.
    if (t_ == target) return;
    // With duration 0.25 and 0.05 s frames the step is 0.2, about five frames; a duration of zero
    // finishes in one. The clamps end exactly on 0 or 1, which the equality test above relies on.
    float step = duration > 0.0f ? Time::unscaledDeltaTime() / duration : 1.0f;
    t_ = on_ ? std::min(1.0f, t_ + step) : std::max(0.0f, t_ - step);
    apply();
}

void PanelAnimator::apply() {
    RectTransform* rt = getComponent<RectTransform>();
    CanvasGroup* g = getComponent<CanvasGroup>();
    if (!rt || !g) return;
    float e = smooth(t_);
    bool slides = motion != PanelMotion::Fade;
    bool fades = motion != PanelMotion::Slide;
    // With an offset of 1280 and t_ at 0.25, e is 0.15625 and the panel is still 1080 units out.
    rt->anchoredPosition = shownPosition_ + (slides ? hiddenOffset * (1.0f - e) : Vec2(0.0f));
    g->alpha = fades ? e : (t_ > 0.0f ? 1.0f : 0.0f);
    g->blocksRaycasts = on_;
}

void togglePanel(PanelAnimator* panel) {
    if (panel) panel->toggle("on");
}

}  // namespace engine::ui
