/*
 * Counts a distance run down while following the stored distance, until the time is up or the
 * stored hit flag is set, then settles it once. The timer doubles as the verdict: at zero or below
 * the full time was driven, while a positive rest means that a hit ended the run. Rewards are
 * worked out only through setHighScore, which a failed run never reaches, so endCoins and endXp
 * keep their starting zeros.
 */
#include "challenges/DistanceChallenge.h"

#include <algorithm>
#include <string>

#include "challenges/ChallengeEnd.h"
#include "challenges/ChallengesManager.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace challenges {

using engine::ui::setText;

namespace {

constexpr float MilesPerKm = 0.621371f;

bool imperial() { return engine::prefs().getInt(keys::Metrics) != 0; }

// "12.3KM", or "7.6M" in imperial units; `space` puts a space before the unit.
std::string shown(float km, bool space) {
    // 10 km reads "10.0KM", or "6.2M" in imperial units.
    const bool miles = imperial();
    return fmt::grouped1(miles ? km * MilesPerKm : km) + (space ? " " : "") + (miles ? "M" : "KM");
}

}  // namespace

void DistanceChallenge::update() {
    // A hit leaves the timer where it stood, still positive, which marks the failure. A hit first
    // seen after the timer has run out no longer fails the run.
    if (timer > 0.0f && engine::prefs().getInt(keys::HitOnce) == 0) {
        setTopInfo();
        return;
    }
    if (!end) {
        end = true;
        startRoutine(openConsEnd());
    }
}

void DistanceChallenge::setTopInfo() {
    timer -= engine::Time::deltaTime();
    setText(timeText, fmt::timeTenths(std::max(timer, 0.0f)));  // the last frame overshoots zero
    const float now = engine::prefs().getFloat(keys::DistanceNow);
    setText(distanceText, imperial() ? fmt::grouped1(now * MilesPerKm) + " M" : fmt::grouped1(now) + " km");
    // This copy is what the end panel, the record and the reward use.
    distance = now;
}

engine::Routine DistanceChallenge::openConsEnd() {
    // Settled before the wait, which needs game time to be running and so has to precede the
    // freeze.
    setEndData();
    co_await engine::waitSeconds(1.0f);
    freezeBehind(distAnim.get());
}

void DistanceChallenge::setEndData() {
    auto& store = engine::prefs();
    if (timer <= 0.0f) {
        setText(endDistanceText, shown(distance, false));
        setHighScore();
    } else {
        setText(endDistanceText, "FAILED");
    }
    const int code = store.getInt(keys::ChallengeType);
    if (code == codes::DistanceTimed) setText(highScoreText, shown(store.getFloat(keys::highScoreDistance(track)), false));
    else if (code == codes::DistanceNoCarHit)
        setText(highScoreText, shown(store.getFloat(keys::highScoreDistanceHit(track)), false));
    else setText(highScoreText, "");
    setText(endCoinsText, fmt::grouped0(endCoins));
    setText(endXpText, fmt::general(endXp));
    payReward(endCoins, endXp);
}

void DistanceChallenge::setHighScore() {
    if (timer > 0.0f) return;
    auto& store = engine::prefs();
    const int code = store.getInt(keys::ChallengeType);
    // Under another challenge code neither the record nor the reward is touched.
    if (code != codes::DistanceTimed && code != codes::DistanceNoCarHit) return;
    const keys::KeyName key = code == codes::DistanceTimed ? keys::highScoreDistance(track) : keys::highScoreDistanceHit(track);
    const float best = store.getFloat(key);
    // A stored best under 1 gives way to whatever this run covered; from 1 up only a longer run
    // replaces it.
    if (best < distance || best < 1.0f) store.setFloat(key, distance);
    setReward(code == codes::DistanceTimed ? 0 : NoHitBonus);
}

void DistanceChallenge::setReward(int pls) {
    // A reference distance of zero or less pays nothing, which also keeps the divisions below
    // valid.
    if (timer > 0.0f || bestDistance <= 0.0f) {
        endCoins = endXp = 0.0f;
        return;
    }
    // With 6 km driven, a reference of 8 km and 4000 bestCoins the share is 3000, or 4800 with the
    // no-hit bonus. The ratio has no cap: 10 km would give 5000 before the bonus.
    endCoins = float(pls) + fmt::roundHalfEven(distance / bestDistance * float(bestCoins));
    endXp = float(pls) + fmt::roundHalfEven(distance / bestDistance * float(bestXP));
}

void DistanceChallenge::remapRefs(const engine::CloneMap& map) {
    map.remap(distAnim);
    map.remap(timeText);
    map.remap(distanceText);
    map.remap(endDistanceText);
    map.remap(highScoreText);
    map.remap(endCoinsText);
    map.remap(endXpText);
}

}  // namespace challenges
