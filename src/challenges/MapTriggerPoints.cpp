/*
 * Turns the player's car entering a trigger volume into an opened menu. The first player collider
 * to enter shows the prompt and starts a routine that polls the stored speed, waits a short delay
 * and calls openMenu. The last collider to leave, or the zone being disabled, goes through leave,
 * which hides the prompt and stops a routine still waiting.
 */
#include "challenges/MapTriggerPoints.h"

#include "challenges/ChallengesManager.h"
#include "challenges/GasRefillMenu.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "vehicle/PlayerCar.h"

namespace challenges {
namespace {

void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void MapTriggerPoints::onTriggerEnter(engine::Collider& other) {
    if (!vehicle::isPlayerCollider(other)) return;
    // Only the first contact starts anything; further colliders of the same car just raise the
    // count.
    if (++playerContacts_ > 1) return;
    show(triggerTxt.get(), true);
    isIn = true;
    switch (itemType) {
    case ItemType::gas: waiting_ = startRoutine(gasStation()); break;
    case ItemType::challenge: waiting_ = startRoutine(challenges()); break;
    case ItemType::parking: waiting_ = startRoutine(parkChallenge()); break;
    // A repair shop only shows its prompt. Returning here keeps waitingRuns_ false, so leave has
    // no routine to stop.
    case ItemType::repairShop: return;
    }
    waitingRuns_ = true;
}

void MapTriggerPoints::onTriggerExit(engine::Collider& other) {
    // An exit that arrives after onDisable has zeroed the count is ignored; otherwise the count
    // would go negative and the next entry would not be seen as the first.
    if (!vehicle::isPlayerCollider(other) || playerContacts_ == 0) return;
    if (--playerContacts_ > 0) return;
    leave();
}

void MapTriggerPoints::onDisable() {
    // A zone switched off (a challenge hides free-driving zones) forgets the car in it.
    if (playerContacts_ > 0) leave();
    playerContacts_ = 0;
}

void MapTriggerPoints::leave() {
    show(triggerTxt.get(), false);
    isIn = false;
    if (waitingRuns_) stopRoutine(waiting_);
    waitingRuns_ = false;
}

engine::Routine MapTriggerPoints::waitForStop() {
    auto& store = engine::prefs();
    while (store.getFloat(keys::CarSpeed) != 0.0f) co_await engine::nextFrame();
    co_await engine::waitSeconds(StopDelay);
    // The speed is not looked at again: only leaving the zone cancels.
    if (isIn) openMenu();
    // The routine is over, so leave must not stop it by its old id. The menu does not open again
    // until the car has left and come back.
    waitingRuns_ = false;
}

engine::Routine MapTriggerPoints::gasStation() { return waitForStop(); }
engine::Routine MapTriggerPoints::challenges() { return waitForStop(); }
engine::Routine MapTriggerPoints::parkChallenge() { return waitForStop(); }

void MapTriggerPoints::openMenu() {
    // The prompt has done its work; it would sit over the menu's title.
    show(triggerTxt.get(), false);
    switch (itemType) {
    case ItemType::gas:
        if (GasRefillMenu* g = gasMenu.get()) g->OnOpenGasMenu();
        break;
    case ItemType::challenge:
        if (ChallengesManager* c = cm.get()) {
            // Stored before the call, so the zone number is already in place while the menu opens.
            c->openedInZone = zoneNumber;
            c->openChallengeMenu();
        }
        break;
    case ItemType::parking:
        if (ChallengesManager* c = cm.get()) c->openParkingMenu();
        break;
    case ItemType::repairShop: break;
    }
}

void MapTriggerPoints::remapRefs(const engine::CloneMap& map) {
    map.remap(gasMenu);
    map.remap(cm);
    map.remap(triggerTxt);
}

}  // namespace challenges
