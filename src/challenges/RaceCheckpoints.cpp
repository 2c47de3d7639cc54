/*
 * Drives a lap race through two counters in the store. Checkpoint triggers raise the checkpoint
 * counter, and the finish line clears it and raises the lap counter. The manager polls both in
 * lateUpdate: it shows the checkpoint whose index equals the counter, times laps and segments, and
 * starts RaceFinish once the laps are done. That routine records the time, works out the reward
 * and pays it.
 */
#include "challenges/RaceCheckpoints.h"

#include <cmath>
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

namespace {

const engine::ui::Color Green = engine::ui::rgba8(70, 220, 90);
const engine::ui::Color Red = engine::ui::rgba8(240, 70, 60);

}  // namespace

void RaceCheckpoints::onTriggerEnter(engine::Collider& other) {
    if (!vehicle::isPlayerCollider(other)) return;
    auto& store = engine::prefs();
    if (finishLine) {
        // Clearing the counter makes index 0 the next checkpoint, which starts the new lap's
        // round.
        store.deleteKey(keys::RaceCheckpoints);
        store.setInt(keys::RaceLaps, store.getInt(keys::RaceLaps) + 1);
    } else {
        store.setInt(keys::RaceCheckpoints, store.getInt(keys::RaceCheckpoints) + 1);
    }
    object().setActive(false);
}

void RaceCheckpointsManager::start() {
    difs.assign(checkpoints.size(), 0.0f);
    timed_.assign(checkpoints.size(), false);
}

// The order matters: countdown sets startRace for the steps below it, and topmenu updates
// currentLap before timeDifferences uses it. checkLaps runs ahead of topmenu, so it sees the last
// lap completed one frame later.
void RaceCheckpointsManager::lateUpdate() {
    countdown();
    checkpointsDeactivation();
    checkLaps();
    if (hasTopMenu && startRace) topmenu();
    timeDifferences();
}

void RaceCheckpointsManager::countdown() {
    auto& store = engine::prefs();
    // Counting from 4 down to 1 gives the three seconds. The text is rounded, so 3.6 shows 4 and
    // 2.7 shows 3, and the lower limit of 1 keeps a long last frame from showing 0.
    if (cntd > 1.0f) {
        store.setInt(keys::NoInput, 1);
        cntd -= engine::Time::deltaTime();
        setText(cntdText, fmt::general(std::max(fmt::roundHalfEven(cntd), 1.0f)));
        startRace = false;
        return;
    }
    // Written every frame after the countdown, so a lock set elsewhere through this key does not
    // outlast the next lateUpdate.
    store.setInt(keys::NoInput, 0);
    if (engine::ui::Text* t = cntdText.get()) t->object().setActive(false);
    startRace = true;
}

void RaceCheckpointsManager::checkpointsDeactivation() {
    const int next = engine::prefs().getInt(keys::RaceCheckpoints);
    // Only the checkpoint at the counter's index is active, which forces the driving order; a
    // counter past the end hides them all.
    for (size_t i = 0; i < checkpoints.size(); ++i)
        if (engine::Object* o = checkpoints[i].get()) o->setActive(int(i) == next);
}

void RaceCheckpointsManager::topmenu() {
    const int a = engine::prefs().getInt(keys::RaceLaps);
    currentLap = a + 1;
    float shown = 0.0f;
    // The store has one more lap than was booked. Laps of 61.2 and 60.0 seconds leave endTime at
    // 121.2 and the best lap at 60.0. The timer keeps running after the last lap, but that time is
    // not added to endTime.
    if (lapHolder < a) {
        endTime += currentTimer;
        if (currentTimer < currentBestLap) currentBestLap = currentTimer;
        currentTimer = 0.0f;
        lapHolder = a;
    } else {
        currentTimer += engine::Time::deltaTime();
        shown = currentTimer;
    }
    setText(currentTimerText, fmt::timeTenths(shown));
    // After the last lap currentLap is LapNr + 1, so the text stays at "Lap 3/3" rather than
    // showing 4/3.
    if (currentLap <= LapNr) setText(currentLapText, "Lap " + std::to_string(currentLap) + "/" + std::to_string(LapNr));
    setText(currentBestLapText, currentLap > 1 ? "Best:" + fmt::timeTenths(currentBestLap) : "Best:-:--:-");
}

void RaceCheckpointsManager::checkLaps() {
    if (currentLap >= LapNr + 1 && !okDone) {
        okDone = true;
        startRoutine(RaceFinish());
    }
}

void RaceCheckpointsManager::timeDifferences() {
    if (!startRace) return;
    if (lapHolder < currentLap - 1) {
        checkNow = 0;
        return;
    }
    const int passed = engine::prefs().getInt(keys::RaceCheckpoints);
    // An unchanged counter means the car is still on the same segment. With three checkpoints and
    // a finish line, the counter runs 0, 1, 2, 3 and back to 0, and checkNow holds the value from
    // before the change, which is the segment's index.
    if (checkNow == passed) {
        difTime += engine::Time::deltaTime();
        return;
    }
    // The segment ending at checkpoint k is kept at index k; the finish line's at the last.
    const size_t slot = size_t(checkNow);
    // Only against a segment already driven: lap 1's finish line has none before it.
    if (currentLap > 1 && checkNow > 0 && slot < difs.size() && timed_[slot]) {
        // Earlier time minus new time, so a gain is positive: 12.5 before and 12.0 now gives +0.5
        // in green. An equal time also counts as faster.
        timeDifference = difs[slot] - difTime;
        if (engine::ui::Text* t = difText.get()) {
            const bool faster = difTime <= difs[slot];
            t->color = faster ? Green : Red;
            t->text = (faster ? "+" : "") + fmt::grouped1(timeDifference) + "s";
        }
    }
    // Saved only after the comparison, or the segment would be measured against itself. Index 0 is
    // saved too, though its split is not shown.
    if (slot < difs.size()) {
        difs[slot] = difTime;
        timed_[slot] = true;
    }
    difTime = 0.0f;
    checkNow = passed;
}

engine::Routine RaceCheckpointsManager::RaceFinish() {
    co_await engine::waitSeconds(1.0f);
    infoMenu();
    freezeBehind(finalMenu.get());
}

void RaceCheckpointsManager::infoMenu() {
    setText(endTimeText, fmt::timeTenths(endTime));
    // The record and the earnings must be settled before the texts and payReward read them.
    checkHighScore();
    calculateEarnings();
    auto& store = engine::prefs();
    setText(highScoreText, fmt::timeTenths(store.getFloat(keys::raceBestTime(track))));
    setText(endCoinsText, fmt::grouped0(endCoins));
    setText(endXpText, fmt::general(endXp));
    payReward(endCoins, endXp);
}

void RaceCheckpointsManager::checkHighScore() {
    auto& store = engine::prefs();
    const float best = store.getFloat(keys::raceBestTime(track));
    // A stored time below one second is taken as no record, so the first result is kept whatever
    // it is.
    if (best > endTime || best < 1.0f) store.setFloat(keys::raceBestTime(track), endTime);
}

// The bands are tested from fast to slow, so timeMax + 5, time1, time2 and time3 must not
// decrease. With a coinReward of 4000 and an xpReward of 30, the time1 band pays 3000 coins and 22
// XP, since 22.5 rounds to the even number. The slowest band takes off 3000 coins, so a smaller
// coinReward would make the payout negative.
void RaceCheckpointsManager::calculateEarnings() {
    const float t = endTime, c = float(coinReward), x = float(xpReward);
    // A time exactly on a threshold counts in the faster band.
    if (t <= timeMax) {
        endCoins = float(coinRewardMax);
        endXp = float(xpRewardMax);
    } else if (t <= timeMax + 5.0f) {
        endCoins = c;
        endXp = x;
    } else if (t <= time1) {
        endCoins = c - 1000.0f;
        endXp = fmt::roundHalfEven(x - 0.25f * x);
    } else if (t <= time2) {
        endCoins = c - 2000.0f;
        endXp = fmt::roundHalfEven(x - 0.5f * x);
    } else if (t <= time3) {
        endCoins = c - 2500.0f;
        endXp = fmt::roundHalfEven(x - 0.75f * x);
    } else {
        endCoins = c - 3000.0f;
        endXp = fmt::roundHalfEven(x - 0.8f * x);
    }
}

void RaceCheckpointsManager::remapRefs(const engine::CloneMap& map) {
    for (auto& c : checkpoints) map.remap(c);
    // The list holds addresses so that remap changes the members themselves and not copies.
    for (auto* t : {&cntdText, &currentTimerText, &currentBestLapText, &currentLapText, &endTimeText, &highScoreText,
                    &endCoinsText, &endXpText, &difText})
        map.remap(*t);
    map.remap(finalMenu);
}

}  // namespace challenges
