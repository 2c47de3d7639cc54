#include "scenes/hud/HudParts.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"

namespace scenes::hud {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

PanelAnimator& slideAndFadePanel(Object& panel) {
    panel.addComponent<CanvasGroup>();
    auto& anim = panel.addComponent<PanelAnimator>();
    anim.motion = PanelMotion::SlideAndFade;
    return anim;
}

Object& addLoadingOverlay(Object& root) {
    Image& overlay = createImage(root, "Loading", {Vec2(0.5f), Vec2(0.0f), Vec2(4000, 4000)}, rgba8(0, 0, 0, 255));
    createText(overlay.object(), "Text", {Vec2(0.5f), Vec2(0.0f), Vec2(600, 80)}, "LOADING...", 44.0f);
    overlay.object().setActive(false);
    return overlay.object();
}

engine::AudioSource& addSound(Object& owner, const char* clip) {
    Object& o = owner.createChild(clip);
    auto& s = o.addComponent<engine::AudioSource>();
    s.setClip(clip);
    s.playOnAwake = false;
    return s;
}

}  // namespace scenes::hud
