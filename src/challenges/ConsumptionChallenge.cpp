/*
 * Counts a fuel run down frame by frame, mirrors the stored consumption on the HUD, and settles
 * the run once. The figure copied in the last counted frame is the one that the end panel, the
 * record and the reward tables use. In setEndData the order matters: setHighScore updates the
 * record and fills endCoins and endXp, so it has to run before the texts are written and the
 * reward is paid. After a failure failed_ stops update altogether; after a normal end the end flag
 * keeps the settlement from running twice.
 */
#include "challenges/ConsumptionChallenge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "challenges/ChallengeEnd.h"
#include "challenges/ChallengesManager.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "menus/PauseMenuREAL.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace challenges {

using engine::ui::setText;

namespace {

// Compared with the stored car speed; 0.8 m/s is 2.88 km/h.
constexpr float DawdleSpeed = 0.8f;  // m/s
constexpr float WarningSeconds = 10.0f;

struct Reward {
    float coins, xp;
};

}  // namespace

std::string ConsumptionChallenge::display(float c) {
    // Until the trip computer has a figure (0 before its first refresh) there is nothing to
    // show: "--" as on the dashboard, not 235.215 / 0.
    if (!(c > 0.0f) || !std::isfinite(c)) return "--";
    // Litres per 100 km and miles per US gallon are reciprocal, so the constant is divided by the
    // figure: 10 L/100KM gives 23.5 MPG. The check above keeps the divisor positive.
    if (engine::prefs().getInt(keys::Metrics) != 0) return fmt::grouped1(235.215f / c) + " MPG";
    return fmt::grouped1(c) + " L/100KM";
}

void ConsumptionChallenge::update() {
    if (failed_) return;
    // The frame that takes the timer to zero or below still runs this branch, so the end comes one
    // frame later, and a code 4 run can still fail in that last frame.
    if (timer > 0.0f) {
        timer -= engine::Time::deltaTime();
        consumption = engine::prefs().getFloat(keys::consum);
        setTopData();
        if (engine::prefs().getInt(keys::ChallengeType) == codes::HighCons) {
            warningSet();
            if (warningTime <= 0.0f) {
                // Dawdled too long: the map comes back in free driving, nothing stored or paid.
                failed_ = true;
                // failed_ is already set, so the run stops even when there is no pause menu to
                // reload the map.
                if (menus::PauseMenuREAL* p = pm.get()) {
                    p->retryScene(false);
                    p->delChal();
                }
            }
        }
        return;
    }
    if (!end) {
        // Set before the routine starts, because update keeps running during its one-second wait
        // and would otherwise settle and pay again.
        end = true;
        startRoutine(openConsEnd());
    }
}

void ConsumptionChallenge::setTopData() {
    setText(topTimer, fmt::timeTenths(std::max(timer, 0.0f)));  // the last frame overshoots zero
    setText(topConsText, display(consumption));
}

// Time spent below the limit has to be unbroken: after 9.5 slow seconds, one frame at 0.8 m/s or
// more restores the full ten. The count runs even without a label to show it.
void ConsumptionChallenge::warningSet() {
    engine::ui::Text* label = warning.get();
    if (engine::prefs().getFloat(keys::CarSpeed) < DawdleSpeed) {
        warningTime -= engine::Time::deltaTime();
        if (label) {
            label->object().setActive(true);
            label->text = "SPEED UP(" + fmt::grouped0(warningTime) + ")";
        }
    } else {
        warningTime = WarningSeconds;
        if (label) label->object().setActive(false);
    }
}

// Record and payment are stored before the wait, so leaving during that second does not lose them.
// The wait is in game time and could not finish once the freeze has set the time scale to zero.
engine::Routine ConsumptionChallenge::openConsEnd() {
    setEndData();
    co_await engine::waitSeconds(1.0f);
    freezeBehind(consAnim.get());
}

void ConsumptionChallenge::setEndData() {
    auto& store = engine::prefs();
    // A run of exactly minimumKm counts. A shorter one skips setHighScore, so the record stays as
    // it was and the payment below adds zero.
    if (store.getFloat(keys::DistanceNow) < minimumKm) {
        tooShort = true;
        endCoins = endXp = 0.0f;
        setText(endConsText, "TOO SHORT");
    } else {
        setText(endConsText, display(consumption));
        setHighScore();
    }
    const int code = store.getInt(keys::ChallengeType);
    // Read back after setHighScore, so a record set by this run is the one shown.
    if (code == codes::LowCons) setText(highScoreConsText, display(store.getFloat(keys::highScoreConsLow(track))));
    else if (code == codes::HighCons) setText(highScoreConsText, display(store.getFloat(keys::highScoreConsHigh(track))));
    setText(endCoinsText, fmt::grouped0(endCoins));
    setText(endXpText, fmt::general(endXp));
    payReward(endCoins, endXp);
}

void ConsumptionChallenge::setHighScore() {
    auto& store = engine::prefs();
    const int code = store.getInt(keys::ChallengeType);
    if (code == codes::LowCons) {
        const float best = store.getFloat(keys::highScoreConsLow(track));
        // Lower is better, and a stored 0 means no record yet; without that test no positive
        // figure could ever beat it. With 6.2 stored, a run of 5.8 replaces it.
        if (best > consumption || best == 0.0f) store.setFloat(keys::highScoreConsLow(track), consumption);
        setRewardLow();
    } else if (code == codes::HighCons) {
        const float best = store.getFloat(keys::highScoreConsHigh(track));
        if (best < consumption || best == 0.0f) store.setFloat(keys::highScoreConsHigh(track), consumption);
        setRewardHigh();
    }
}

// Each row includes its upper edge: 10.0 pays 6500 coins and 110 experience, 10.1 pays 5000 and
// 90.
void ConsumptionChallenge::setRewardLow() {
    const float c = consumption;
    // A consumption that is not a number matches no row: every comparison fails.
    Reward r{0.0f, 0.0f};
    if (c <= 5.0f) r = {7500, 120};
    else if (c > 5.0f && c <= 10.0f) r = {6500, 110};
    else if (c > 10.0f && c <= 15.0f) r = {5000, 90};
    else if (c > 15.0f && c <= 20.0f) r = {4000, 75};
    else if (c > 20.0f && c <= 25.0f) r = {3000, 60};
    else if (c > 25.0f && c <= 30.0f) r = {2500, 50};
    else if (c > 30.0f) r = {2000, 40};
    endCoins = r.coins;
    endXp = r.xp;
}

// An edge value belongs to the lower row, except at the top: 88.0 pays 5500 coins and 88.1 pays
// 7000, but 95.0 already pays 8000.
void ConsumptionChallenge::setRewardHigh() {
    const float c = consumption;
    Reward r{0.0f, 0.0f};
    if (c >= 95.0f) r = {8000, 125};
    else if (c > 88.0f && c < 95.0f) r = {7000, 115};
    else if (c > 69.0f && c <= 88.0f) r = {5500, 95};
    else if (c > 50.0f && c <= 69.0f) r = {4500, 80};
    else if (c > 40.0f && c <= 50.0f) r = {3500, 65};
    else if (c > 30.0f && c <= 40.0f) r = {3000, 55};
    else if (c <= 30.0f) r = {2500, 45};
    endCoins = r.coins;
    endXp = r.xp;
}

void ConsumptionChallenge::remapRefs(const engine::CloneMap& map) {
    map.remap(consAnim);
    map.remap(pm);
    map.remap(topConsText);
    map.remap(topTimer);
    map.remap(warning);
    map.remap(endConsText);
    map.remap(highScoreConsText);
    map.remap(endCoinsText);
    map.remap(endXpText);
}

}  // namespace challenges
