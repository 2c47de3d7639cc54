/*
 * Switches a pedestrian crossing between waiting and walking on a timer, and keeps Obstacle on
 * while walking is allowed or someone is still on the way over. crossing() keeps the list of those
 * people, and both it and fixedUpdate() end in showLamps(), which turns the state into lamps and
 * obstacle.
 */
#include "traffic/ES_H_traffcsystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace traffic {

void ES_H_traffcsystem::fixedUpdate() {
    counter += engine::Time::deltaTime();
    if (wait && counter > stoplenght) {
        counter = 0.0f;
        wait = false;
        go = true;
    }
    if (go && counter > walktime) {
        wait = true;
        go = false;
        counter = 0.0f;
    }
    showLamps();
}

void ES_H_traffcsystem::crossing(engine::Object& pedestrian, bool onTheWay) {
    auto it = std::find_if(crossers_.begin(), crossers_.end(), [&](const auto& r) { return r.get() == &pedestrian; });
    // The search by identity keeps each person in the list once, so repeated calls with the same
    // state change nothing.
    if (onTheWay && it == crossers_.end()) crossers_.emplace_back(&pedestrian);
    if (!onTheWay && it != crossers_.end()) crossers_.erase(it);
    showLamps();
}

void ES_H_traffcsystem::showLamps() {
    if (engine::Object* l = WaitLamp.get(); l && l->activeSelf() != wait) l->setActive(wait);
    if (engine::Object* l = WalkLamp.get(); l && l->activeSelf() != go) l->setActive(go);
    // Someone switched off on the way over (knocked down and gone) is on it no longer.
    std::erase_if(crossers_, [](const auto& r) { return !r || !r->activeInHierarchy(); });
    const bool blocked = go || !crossers_.empty();
    if (engine::Object* o = Obstacle.get(); o && o->activeSelf() != blocked) o->setActive(blocked);
}

}  // namespace traffic
