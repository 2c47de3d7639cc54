/*
 * Pays XP for a near miss flagged in keys::Nearmiss and shows a banner with a draining bar. update
 * detects the flag and drains the bar, while a routine started alongside holds the banner open for
 * the same time. endBanner closes it and clears both the key and nearOk, which lets the next near
 * miss count.
 */
#include "challenges/CarMenuEffects.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace challenges {

void CarMenuEffects::start() {
    // A near miss from the last drive is not paid on this one.
    engine::prefs().deleteKey(keys::Nearmiss);
}

void CarMenuEffects::update() {
    checkWoosh();
    filler();
}

void CarMenuEffects::checkWoosh() {
    // The key stays 1 while the banner shows, so without nearOk the XP would be paid again each
    // frame.
    if (engine::prefs().getInt(keys::Nearmiss) != 1 || nearOk != 0) return;
    engine::ui::setText(title, "NEAR MISS +4XP");
    if (engine::AudioSource* s = nearMissSound.get()) s->play();
    timer = NearMissBannerSeconds;
    fillNormal = 1.0f / NearMissBannerSeconds;
    startRoutine(startNearMiss(NearMissBannerSeconds));
    nearOk = 1;
}

void CarMenuEffects::filler() {
    if (timer <= 0.0f) return;
    timer -= engine::Time::deltaTime();
    // The product falls from 1 to 0: with half the banner time left it is 0.5.
    if (engine::ui::Image* f = fill.get()) f->setFillAmount(timer * fillNormal);
}

engine::Routine CarMenuEffects::startNearMiss(float wait) {
    if (engine::ui::PanelAnimator* a = nearMissAnim.get()) a->setBool("on", true);
    // Added before the wait, so a banner cut short keeps its XP.
    engine::prefs().setFloat(keys::XP, engine::prefs().getFloat(keys::XP) + NearMissXp);
    co_await engine::waitSeconds(wait);
    endBanner();
}

void CarMenuEffects::endBanner() {
    if (engine::ui::PanelAnimator* a = nearMissAnim.get()) a->setBool("on", false);
    // A near miss flagged while the banner is up is cleared here along with the first, without its
    // own payment.
    engine::prefs().setInt(keys::Nearmiss, 0);
    nearOk = 0;
    timer = 0.0f;
}

void CarMenuEffects::onDisable() {
    // Switching off stops the banner's routine: end it here, or no near miss would pay again.
    if (nearOk != 0) endBanner();
}

void CarMenuEffects::remapRefs(const engine::CloneMap& map) {
    map.remap(fill);
    map.remap(title);
    map.remap(nearMissSound);
    map.remap(nearMissAnim);
}

}  // namespace challenges
