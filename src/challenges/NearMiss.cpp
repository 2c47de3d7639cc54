/*
 * Decides whether a traffic car leaving the zone was a near miss or the end of a crash. Contacts
 * reported through touched are kept with their time, one entry per car. When a traffic car leaves,
 * a remembered contact is used up and cancels the near miss; otherwise the player's speed decides
 * whether the store flag is set.
 */
#include "challenges/NearMiss.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "traffic/TrafficTags.h"

namespace challenges {

// Touches are stored and looked up by this object's address, so callers of touched must pass the
// result of carOf or the match fails.
engine::Object& NearMiss::carOf(engine::Collider& c) {
    engine::RigidBody* body = c.attachedRigidbody();
    return body ? body->object() : c.object();
}

bool NearMiss::isTrafficBody(engine::Collider& c) {
    // A traffic car's sensor zone rides on the same tagged body; only the body itself counts.
    if (c.isTrigger) return false;
    return c.object().tag == traffic::TrafficCarTag || carOf(c).tag == traffic::TrafficCarTag;
}

void NearMiss::onTriggerExit(engine::Collider& other) {
    if (other.object().tag == traffic::PlayerTag || carOf(other).tag == traffic::PlayerTag) return;
    if (!isTrafficBody(other)) return;
    // Old touches go first, so a contact longer ago than the memory time no longer cancels a near
    // miss.
    forgetOld();
    engine::Object& car = carOf(other);
    auto it = std::find_if(touched_.begin(), touched_.end(), [&](const Touch& t) { return t.car == &car; });
    if (it != touched_.end()) {
        // It hit us on the way: that is a crash, not a near miss.
        touched_.erase(it);
        return;
    }
    // The factor 3.6 turns m/s into km/h: 35 gives 126 and counts, 34 gives 122.4 and does not.
    if (engine::prefs().getFloat(keys::CarSpeed) * 3.6f > NearMissSpeedKmh) engine::prefs().setInt(keys::Nearmiss, 1);
}

void NearMiss::onDisable() { touched_.clear(); }

void NearMiss::touched(engine::Object& car) {
    forgetOld();
    const double now = engine::Time::time();
    for (Touch& t : touched_)
        if (t.car == &car) {
            t.at = now;
            return;
        }
    touched_.push_back({engine::Ref<engine::Object>(&car), now});
}

// Checks the age itself because a const method cannot purge the list; a touch exactly 5 seconds
// old still counts, as in forgetOld.
bool NearMiss::wasTouched(const engine::Object& car) const {
    const double now = engine::Time::time();
    return std::any_of(touched_.begin(), touched_.end(), [&](const Touch& t) {
        return t.car == &car && now - t.at <= NearMissTouchMemory;
    });
}

void NearMiss::forgetOld() {
    const double now = engine::Time::time();
    std::erase_if(touched_, [&](const Touch& t) { return !t.car || now - t.at > NearMissTouchMemory; });
}

}  // namespace challenges
