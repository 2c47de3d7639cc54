#pragma once
// The tag of the player's car, and whether a collider belongs to it (its colliders may sit
// on child objects; the tag is on the body that carries them). Only solid colliders count:
// the car carries trigger volumes of its own (the near-miss zone) that reach further than
// the body, and a zone, a parking corner or a checkpoint must see the car, not those.
namespace engine {
class Collider;
}

namespace vehicle {

inline constexpr const char* PlayerTag = "Player";

bool isPlayerCollider(engine::Collider& c);

}  // namespace vehicle
