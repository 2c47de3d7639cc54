/*
 * Keeps the menu's games-service buttons in step with the sign-in state and passes the saved level
 * on to the service. lateUpdate does both: it switches the buttons, then compares the rounded
 * level with lastReported_ and submits when they differ. A missing service counts as signed out.
 */
#include "services/GooglePlay_forPlayer.h"

#include "engine/core/Log.h"
#include "engine/platform/GamesService.h"
#include "engine/platform/Services.h"
#include "engine/prefs/Prefs.h"
#include "services/ServiceIds.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace services {

using engine::platform::games;

void GooglePlay_forPlayer::start() {
    if (auto* g = games()) g->initialize([] { engine::log::info("games", "games service initialised"); });
}

void GooglePlay_forPlayer::signInPlayerGooglePlay() {
    auto* g = games();
    if (g && !g->isSignedIn()) g->signIn(engine::prefs().getString(keys::Name));
}

void GooglePlay_forPlayer::showAchievements() {
    if (auto* g = games()) g->showAchievements();
}

void GooglePlay_forPlayer::showLeaderboard() {
    if (auto* g = games()) g->showLeaderboard(ids::levelHighscore);
}

long long GooglePlay_forPlayer::reportedLevel() {
    // 2.5 gives 2 and 3.5 gives 4.
    return (long long)fmt::roundHalfEven(engine::prefs().getFloat(keys::Level));
}

void GooglePlay_forPlayer::lateUpdate() {
    auto* g = games();
    const bool signedIn = g && g->isSignedIn();
    checkButtons(signedIn);
    if (!signedIn) {
        // Signed out nothing can be recorded; the level goes out at the next sign-in.
        lastReported_ = -1;
        return;
    }
    const long long level = reportedLevel();
    // With 7 already sent, a frame at level 7 ends here. A sign-out puts lastReported_ back to -1,
    // so the next sign-in finds 7 different and sends it again.
    if (level == lastReported_) return;
    lastReported_ = level;
    g->submitScore(ids::levelHighscore, level);
    checkAchievements(engine::prefs().getFloat(keys::Level));
}

void GooglePlay_forPlayer::checkButtons(bool signedIn) {
    if (engine::Object* o = achievem.get()) o->setActive(signedIn);
    if (engine::Object* o = leaderb.get()) o->setActive(signedIn);
    if (engine::Object* o = sInBtn.get()) o->setActive(!signedIn);
}

// The caller has already found a signed-in service, hence the unchecked games(). The whole table
// is walked, so level 12 unlocks the entries for 2, 5 and 10, including those passed while signed
// out.
void GooglePlay_forPlayer::checkAchievements(float level) {
    for (const auto& a : ids::Achievements)
        if (level >= a.level) games()->unlockAchievement(a.id);
}

void GooglePlay_forPlayer::remapRefs(const engine::CloneMap& map) {
    map.remap(sInBtn);
    map.remap(leaderb);
    map.remap(achievem);
}

}  // namespace services
