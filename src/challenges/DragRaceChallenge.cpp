/*
 * Runs the drag race by polling: the zones note who is where and who crossed first, and the race
 * reads their flags each frame. The stored DragStart key links the two, since the finish zone
 * ignores crossings until it is 1. Order within update matters: "GO" sets raceStart before the
 * clocks are advanced, so they count from that same frame, and checkWin clears it before
 * checkTimes, so the frame that ends the race is not added. Result and payment are settled at
 * once, and the freeze follows half a second later.
 */
#include "challenges/DragRaceChallenge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "challenges/ChallengeEnd.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerCar.h"

namespace challenges {
namespace {

using engine::ui::setText;

const engine::ui::Color White{1.0f, 1.0f, 1.0f, 1.0f};
const engine::ui::Color Red = engine::ui::rgba8(230, 40, 30);
const engine::ui::Color Green = engine::ui::rgba8(40, 220, 70);

void show(const engine::Ref<engine::ui::Text>& label, std::string text, engine::ui::Color colour) {
    if (engine::ui::Text* t = label.get()) {
        t->text = std::move(text);
        t->color = colour;
    }
}

void paint(const engine::Ref<engine::ui::Text>& label, engine::ui::Color colour) {
    if (engine::ui::Text* t = label.get()) t->color = colour;
}

bool raceStarted() { return engine::prefs().getInt(keys::DragStart) == 1; }

}  // namespace

// The collider's own object is tried first, then the body it belongs to, so an untagged part of a
// tagged car still counts.
bool isDragCarCollider(engine::Collider& c) {
    if (c.isTrigger) return false;
    if (c.object().tag == DragCarTag) return true;
    engine::RigidBody* body = c.attachedRigidbody();
    return body && body->object().tag == DragCarTag;
}

void DragRaceTriggers::onTriggerEnter(engine::Collider& other) {
    if (vehicle::isPlayerCollider(other)) {
        // Counts colliders, not cars: a car with three of them raises this to 3, and the zone's
        // flags clear only when the third has left.
        ++playerInside_;
        if (isStartLine) isOnStart = true;
        if (isStartPlayerSensor) isOnStartSensor = true;
        // Crossing before "GO" does not count.
        if (isFinishLine && raceStarted()) {
            passedFinishLinePlayer = true;
            if (!passedFinishLineAI && won == 0) won = 1;
        }
        return;
    }
    // won is written only while it is 0 and the other side has not crossed, so the second car over
    // the line cannot change the result.
    if (isFinishLine && isDragCarCollider(other) && raceStarted()) {
        passedFinishLineAI = true;
        if (!passedFinishLinePlayer && won == 0) won = 2;
    }
}

void DragRaceTriggers::onTriggerExit(engine::Collider& other) {
    if (!vehicle::isPlayerCollider(other)) return;
    // Stops at zero, so an exit without a matching entry cannot push the count negative and spoil
    // the next visit.
    if (playerInside_ > 0) --playerInside_;
    if (playerInside_ > 0) return;
    if (isStartLine) isOnStart = false;
    if (isStartPlayerSensor) isOnStartSensor = false;
}

void DragRaceChallenge::start() {
    engine::prefs().setInt(keys::NoInput, 0);
    show(countdownText, "GET IN POSITION!", White);
    paint(signal, Red);
}

void DragRaceChallenge::update() {
    startCountdown();
    checkWin();
    checkTimes();
}

// Without a position sensor the answer is false and the countdown cannot run; without a line
// sensor the car counts as off the line.
bool DragRaceChallenge::inPosition() const {
    const bool onPosition = startPositionSensor && startPositionSensor->isOnStartSensor;
    const bool onLine = startSensor && startSensor->isOnStart;
    return onPosition && !onLine;
}

void DragRaceChallenge::startCountdown() {
    const bool ready = inPosition();
    if (countdown > 0.0f && ready) {
        // At 4.98 seconds left the label reads 5, at 0.3 it reads 1. The frame that takes the
        // countdown to zero or below still shows 1, and "GO" comes with the next frame in which
        // the car is in position.
        countdown -= engine::Time::deltaTime();
        // Whole seconds left, rounded up: 5 down to 1, and "GO" the frame it runs out.
        const float shown = std::max(1.0f, std::ceil(countdown));
        show(countdownText, fmt::grouped0(shown), White);
        paint(signal, Red);
    } else if (ready) {
        // Repeats with the same values each frame until the car leaves the position or touches the
        // line. This key is what lets the finish zone register crossings.
        engine::prefs().setInt(keys::DragStart, 1);
        show(countdownText, "GO", Green);
        paint(signal, Green);
        raceStart = true;
        // At zero neither the countdown nor the reset below applies, so driving off to race does
        // not bring back "GET IN POSITION!".
        countdown = 0.0f;
    } else if (countdown > 0.0f) {
        // Out of position or on the line early: the full countdown again, nothing worse.
        paint(signal, Red);
        countdown = DragCountdown;
        show(countdownText, "GET IN POSITION!", White);
    }
}

void DragRaceChallenge::checkTimes() {
    if (!raceStart) return;
    const float dt = engine::Time::deltaTime();
    timePlayer += dt;
    // The opponent's clock stops at its own crossing, so the panel shows its real time.
    const bool opponentHome = finishSensor && finishSensor->passedFinishLineAI;
    if (!opponentHome) timeAI += dt;
}

void DragRaceChallenge::checkWin() {
    // Past the finish the opponent stops rather than running on into the town.
    if (finishSensor && finishSensor->passedFinishLineAI)
        if (vehicle::CarController* c = opponent.get()) c->AIStop = true;
    // The race ends on the player's crossing alone; if the opponent is home first, the player's
    // clock runs on until the player arrives.
    if (!finishSensor || !finishSensor->passedFinishLinePlayer || !raceStart) return;
    // Stops the clocks and keeps this method from settling and paying again in the next frame.
    raceStart = false;
    winner = finishSensor->won;
    endScene();
    if (!okDone) {
        startRoutine(dragEnd());
        okDone = true;
    }
}

void DragRaceChallenge::checkHighScore() {
    auto& store = engine::prefs();
    const float best = store.getFloat(keys::highscoreDrag(track));
    // The shortest time wins, and 0 stands for no record yet. A lost race can set the record too:
    // 14.20 s replaces a stored 14.85 s whoever crossed first.
    if (best > timePlayer || best == 0.0f) store.setFloat(keys::highscoreDrag(track), timePlayer);
}

void DragRaceChallenge::endScene() {
    // Has to come before the panel texts, which read the record back from the store.
    checkHighScore();
    if (winner == 2) {
        show(title, "LOST", Red);
        endCoins = DragLossCoins;
        endXp = DragLossXp;
    } else if (winner == 1) {
        show(title, "WON!", Green);
        endCoins = DragWinCoins;
        endXp = DragWinXp;
    }
    auto& store = engine::prefs();
    setText(highscoreText, fmt::timeHundredths(store.getFloat(keys::highscoreDrag(track))));
    setText(playerTimeText, fmt::timeHundredths(timePlayer));
    setText(AITimeText, fmt::timeHundredths(timeAI));
    setText(endCoinsText, fmt::grouped0(endCoins));
    setText(endXpText, fmt::grouped0(endXp));
    payReward(endCoins, endXp);
}

engine::Routine DragRaceChallenge::dragEnd() {
    // Game time still runs here; after the freeze this wait would never finish.
    co_await engine::waitSeconds(0.5f);
    // The start light and "GO" have nothing more to say, and would show through the panel.
    for (engine::ui::Text* t : {countdownText.get(), signal.get()})
        if (t) t->object().setActive(false);
    freezeBehind(dragAnim.get());
}

// A reference field added to the class needs its line here as well, as the sensors and the
// opponent have.
void DragRaceChallenge::remapRefs(const engine::CloneMap& map) {
    map.remap(countdownText);
    map.remap(signal);
    map.remap(startSensor);
    map.remap(startPositionSensor);
    map.remap(finishSensor);
    map.remap(dragAnim);
    map.remap(playerTimeText);
    map.remap(AITimeText);
    map.remap(highscoreText);
    map.remap(title);
    map.remap(endCoinsText);
    map.remap(endXpText);
    map.remap(opponent);
}

}  // namespace challenges
