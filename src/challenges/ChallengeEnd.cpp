/*
 * Adds a reward on top of the saved totals, and stops game time and sound, so a wait counted in
 * game seconds has to come before the freeze.
 */
#include "challenges/ChallengeEnd.h"

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PanelAnimator.h"
#include "state/Keys.h"

namespace challenges {

void payReward(float coins, float xp) {
    auto& store = engine::prefs();
    store.setFloat(keys::Coins, store.getFloat(keys::Coins) + coins);
    store.setFloat(keys::XP, store.getFloat(keys::XP) + xp);
}

void freezeBehind(engine::ui::PanelAnimator* endPanel) {
    if (endPanel) endPanel->setBool("on", true);
    engine::Time::setScale(0.0f);
    engine::Audio::setVolume(0.0f);
}

}  // namespace challenges
