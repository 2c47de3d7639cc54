/*
 * Runs the parking challenge from corner contacts to payout. Each corner trigger tracks whether
 * the car is in it, a space with all four corners covered adds one to the shared manager's parks
 * count, and ParkingChallenge reads that count every frame next to its timer. When time or spaces
 * run out, it starts a short delay once and then Finish stores the record, fills the end panel and
 * pays.
 */
#include "challenges/ParkingChallenge.h"

#include <algorithm>
#include <string>

#include "challenges/ChallengeEnd.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "vehicle/PlayerCar.h"

namespace challenges {

using engine::ui::setText;

void ParkingSpotTrigger::onTriggerEnter(engine::Collider& other) {
    if (!vehicle::isPlayerCollider(other)) return;
    ++inside_;
    isIn = true;
}

void ParkingSpotTrigger::onTriggerExit(engine::Collider& other) {
    if (!vehicle::isPlayerCollider(other)) return;
    // The guard keeps an unmatched exit from driving the count below zero, which would hide the
    // next real entry.
    if (inside_ > 0) --inside_;
    isIn = inside_ > 0;
}

void ParkingSpotsManager::remapRefs(const engine::CloneMap& map) {
    for (auto& s : parkingSpaces) map.remap(s);
}

void ParkingSpot::lateUpdate() {
    // A space with an unset corner can never be completed.
    const bool all = p1 && p2 && p3 && p4 && p1->isIn && p2->isIn && p3->isIn && p4->isIn;
    isInDone = all;
    if (!all) return;
    if (ParkingSpotsManager* m = pm.get()) ++m->parks;
    object().setActive(false);  // counted once, and gone
}

void ParkingSpot::remapRefs(const engine::CloneMap& map) {
    map.remap(p1);
    map.remap(p2);
    map.remap(p3);
    map.remap(p4);
    map.remap(pm);
}

// Without a manager the total is 0, so lateUpdate takes the run as finished on its first frame.
int ParkingChallenge::total() const { return pm ? int(pm->parkingSpaces.size()) : 0; }

void ParkingChallenge::lateUpdate() {
    const int parks = pm ? pm->parks : 0;
    setText(countText, std::to_string(parks) + "/" + std::to_string(total()));
    if (timer > 0.0f && parks < total()) {
        timer -= engine::Time::deltaTime();
        setText(timerText, fmt::minutesSeconds(std::max(timer, 0.0f)));  // the last frame overshoots zero
        return;
    }
    // This part is reached every frame after the end; isDone makes sure that the end routine, and
    // so the reward, is started only once.
    if (!isDone) {
        isDone = true;
        startRoutine(endStart());
    }
    setText(timerText, fmt::minutesSeconds(std::max(timer, 0.0f)));
}

engine::Routine ParkingChallenge::endStart() {
    co_await engine::waitSeconds(1.5f);  // spaces taken meanwhile still count
    Finish();
}

void ParkingChallenge::setHighscore() {
    auto& store = engine::prefs();
    const int parks = pm ? pm->parks : 0;
    const int best = store.getInt(keys::highscorePark(track));
    // A stored 0 counts as no record yet, so any result replaces it; after that only a higher
    // count does, and 5 against 5 changes nothing.
    if (best >= parks && best != 0) return;
    store.setInt(keys::highscorePark(track), parks);
}

void ParkingChallenge::Finish() {
    freezeBehind(endAnim.get());
    // The count is read again here, after the delay. Three spaces pay 3 * 400 = 1200 coins and 3 *
    // 5 = 15 XP.
    const int parks = pm ? pm->parks : 0;
    endCoins = float(parks) * ParkingCoinsPerSpace;
    endXp = float(parks) * ParkingXpPerSpace;
    // Must run before the record is read back below, or the panel would show the old one.
    setHighscore();
    auto& store = engine::prefs();
    const std::string of = "/" + std::to_string(total());
    setText(endParksText, std::to_string(parks) + of);
    setText(highscore, std::to_string(store.getInt(keys::highscorePark(track))) + of);
    setText(endCoinsText, fmt::general(endCoins));
    setText(endXpText, fmt::general(endXp));
    payReward(endCoins, endXp);
}

void ParkingChallenge::remapRefs(const engine::CloneMap& map) {
    map.remap(endAnim);
    map.remap(countText);
    map.remap(timerText);
    map.remap(endParksText);
    map.remap(highscore);
    map.remap(endCoinsText);
    map.remap(endXpText);
    map.remap(pm);
}

}  // namespace challenges
