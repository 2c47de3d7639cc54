/*
 * Turns panels the caller has already created into animated ones and hangs sound sources under an
 * object. modalPanel builds on slideAndFadePanel and ties a separate dimming image to the
 * resulting animator.
 */
#include "scenes/hud/HudParts.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ModalBackdrop.h"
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

PanelAnimator& modalPanel(Object& panel) {
    PanelAnimator& anim = slideAndFadePanel(panel);
    // The backdrop is a sibling of the panel, so it needs a parent to hang from; a panel without
    // one gets the animation but no dimming.
    if (Object* parent = panel.parent()) {
        Image& dim = createImage(*parent, panel.name + " Backdrop", {Vec2(0.5f), Vec2(0.0f), Vec2(4000, 4000)},
                                 rgba8(0, 0, 0, 140));
        auto& backdrop = dim.object().addComponent<ModalBackdrop>();
        backdrop.panel = anim;
        backdrop.group = dim.object().addComponent<CanvasGroup>();
        // Transparent from the start, so nothing is dimmed before the panel opens.
        backdrop.group->alpha = 0.0f;
        panel.setAsLastSibling();  // the panel over its backdrop
    }
    return anim;
}

engine::AudioSource& addSound(Object& owner, const char* clip) {
    Object& o = owner.createChild(clip);
    auto& s = o.addComponent<engine::AudioSource>();
    s.setClip(clip);
    s.playOnAwake = false;
    return s;
}

}  // namespace scenes::hud
