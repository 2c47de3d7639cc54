#pragma once
// The tag of the player's car, and whether a collider belongs to it (its colliders may sit
// on child objects; the tag is on the body that carries them).
namespace engine {
class Collider;
}

namespace vehicle {

inline constexpr const char* PlayerTag = "Player";

bool isPlayerCollider(engine::Collider& c);

}  // namespace vehicle
