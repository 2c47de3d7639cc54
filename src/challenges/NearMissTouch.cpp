/*
 * Passes the body's collisions on to the near-miss zone. Both the first contact and each later one
 * go through heard, which drops anything but solid traffic colliders.
 */
#include "challenges/NearMissTouch.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace challenges {

void NearMissTouch::onCollisionEnter(const engine::Collision& c) { heard(c); }

void NearMissTouch::onCollisionStay(const engine::Collision& c) { heard(c); }

void NearMissTouch::heard(const engine::Collision& c) {
    NearMiss* z = zone.get();
    if (!z || !c.collider || !NearMiss::isTrafficBody(*c.collider)) return;
    // carOf gives the same object the zone looks up on exit.
    z->touched(NearMiss::carOf(*c.collider));
}

void NearMissTouch::remapRefs(const engine::CloneMap& map) { map.remap(zone); }

}  // namespace challenges
