/*
 * Keeps CanSpawn in step with three conditions: no traffic light close by, the player out of reach
 * and an empty volume. The setup settles the lights for good through neverspawn, the fixed update
 * follows the player, and the trigger calls count what is inside. Reopening needs the conditions
 * to agree, so both the update and the exit call check the count.
 */
#include "traffic/ESGateWaySpawnSetup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace traffic {

void ESGateWaySpawnSetup::setup(const std::vector<ESTrafficLghtCtrl*>* lights) {
    Trafficlight.clear();
    // The scene is searched only when the caller passes no list; a list that is given but empty
    // counts as no lights.
    const std::vector<ESTrafficLghtCtrl*> found = lights ? std::vector<ESTrafficLghtCtrl*>{} : scene().findComponents<ESTrafficLghtCtrl>();
    const engine::Vec3 at = transform().position();
    for (ESTrafficLghtCtrl* l : lights ? *lights : found) {
        Trafficlight.emplace_back(l);
        // Squares are compared: a light 99 m away gives 9801, under 10000, and shuts the gateway.
        // A later setup does not clear neverspawn.
        if (UCTMath::CalculateVector3Distance(at, l->transform().position()) < LightClearance * LightClearance) {
            neverspawn = true;
            CanSpawn = false;
        }
    }
    CanSpawn = !neverspawn;
    if (findplayer && !playertransform) playertransform = scene().findWithTag(PlayerTag);
}

void ESGateWaySpawnSetup::fixedUpdate() {
    if (neverspawn) return;
    engine::Object* p = playertransform.get();
    if (!p) return;
    const float reach = m_DistApartFromPlayer * m_DistApartFromPlayer;
    if (UCTMath::CalculateVector3Distance(p->transform().position(), transform().position()) < reach) {
        // Remembers that the player is within reach, so the branch below runs once, on the first
        // step after the player leaves.
        greater = true;
        CanSpawn = false;
    } else if (greater) {
        // The player has gone; whatever is still inside keeps the gateway shut.
        CanSpawn = occupants_ == 0;
        greater = false;
    }
}

void ESGateWaySpawnSetup::onTriggerEnter(engine::Collider& other) {
    // A count, not a flag: with two colliders inside, the first to leave brings it to 1 and the
    // gateway stays shut.
    ++occupants_;
    CanSpawn = false;
    obj = other.object();
}

void ESGateWaySpawnSetup::onTriggerStay(engine::Collider&) { CanSpawn = false; }

void ESGateWaySpawnSetup::onTriggerExit(engine::Collider&) {
    // Held at zero, so an exit without a matching entry cannot make the count negative.
    occupants_ = std::max(0, occupants_ - 1);
    // With the player still near, reopening is left to fixedUpdate.
    if (!greater && !neverspawn && occupants_ == 0) CanSpawn = true;
}

void ESGateWaySpawnSetup::remapRefs(const engine::CloneMap& map) {
    map.remap(TargetNode);
    map.remap(obj);
}

}  // namespace traffic
