#include "menus/SceneChanger.h"

#include "engine/core/Engine.h"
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

engine::Routine SceneChanger::loadSc() {
    if (engine::Object* o = loadScreen.get()) o->setActive(true);
    co_await engine::waitSeconds(1.0f);
    engine::Engine::get().scenes().loadAsync(toScene);
}

}  // namespace menus
