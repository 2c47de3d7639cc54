#include "menus/SceneChanger.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace menus {

namespace {
// The car's colliders may sit on child objects; the tag is on the body that carries them.
bool isPlayer(engine::Collider& c) {
    if (c.object().tag == "Player") return true;
    engine::RigidBody* body = c.attachedRigidbody();
    return body && body->object().tag == "Player";
}
}  // namespace

void SceneChanger::onTriggerEnter(engine::Collider& other) {
    // Every collider of the car enters on its own; one load is enough.
    if (loading_ || !isPlayer(other)) return;
    loading_ = true;
    startRoutine(loadSc());
}

engine::Routine SceneChanger::loadSc() {
    if (engine::Object* o = loadScreen.get()) o->setActive(true);
    co_await engine::waitSeconds(1.0f);
    engine::Engine::get().scenes().loadAsync(toScene);
}

}  // namespace menus
