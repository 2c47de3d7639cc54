/*
 * Tells whether a solid collider belongs to the player's car, by the tag on its own object or else
 * on its body's.
 */
#include "vehicle/PlayerCar.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vehicle {

bool isPlayerCollider(engine::Collider& c) {
    if (c.isTrigger) return false;
    if (c.object().tag == PlayerTag) return true;
    engine::RigidBody* body = c.attachedRigidbody();
    return body && body->object().tag == PlayerTag;
}

}  // namespace vehicle
