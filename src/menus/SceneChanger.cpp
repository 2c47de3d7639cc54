#include "menus/SceneChanger.h"

#include "engine/core/SceneLoad.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/PlayerCar.h"

namespace menus {

void SceneChanger::onTriggerEnter(engine::Collider& other) {
    // Every collider of the car enters on its own; one load is enough.
    if (loading_ || !vehicle::isPlayerCollider(other)) return;
    loading_ = true;
    startRoutine(loadSc());
}

engine::Routine SceneChanger::loadSc() { return engine::loadBehindOverlay(loadScreen, toScene, 1.0f, loading_); }

}  // namespace menus
