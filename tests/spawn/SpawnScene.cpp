/*
 * Builds a scene that stays out of the engine while a test fills it, then hands it over on the
 * first call that runs time. The raw scene_ pointer outlives that handover because only ownership
 * leaves pending_, not the object. The mixer is shared by the whole program, so it is reset at
 * both ends to keep one test's sounds out of the next.
 */
#include "spawn/SpawnScene.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace spawntest {

SpawnScene::SpawnScene() {
    engine::AudioMixer::reset();
    engine_.addModule(&audio_);
    pending_ = std::make_unique<engine::Scene>("spawn test");
    scene_ = pending_.get();
    scene_->system<engine::PhysicsWorld>();
}

SpawnScene::~SpawnScene() {
    // audio_ is declared after engine_ and so destroyed first; unplugging it here keeps engine_
    // from holding a pointer to a dead module.
    engine_.shutdown();
    engine_.removeModule(&audio_);
    engine::AudioMixer::reset();
}

engine::Object& SpawnScene::ground(float size) { return wall({0.0f, -0.5f, 0.0f}, {size, 1.0f, size}); }

engine::Object& SpawnScene::wall(const engine::Vec3& centre, const engine::Vec3& size) {
    engine::Object& o = scene_->createObject("Wall");
    o.transform().localPosition = centre;
    o.addComponent<engine::BoxCollider>().size = size;
    return o;
}

engine::Object& SpawnScene::marker(const char* name, const engine::Vec3& position, const engine::Vec3& eulerDeg) {
    engine::Object& o = scene_->createObject(name);
    o.transform().localPosition = position;
    o.transform().localRotation = engine::math::fromEuler(eulerDeg);
    return o;
}

void SpawnScene::activate() {
    // A second pass would hand over the emptied pending_, a null scene.
    if (active_) return;
    active_ = true;
    engine_.scenes().setActive(std::move(pending_));
}

void SpawnScene::frames(int n) {
    activate();
    for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
}

void SpawnScene::run(double seconds) {
    activate();
    engine_.runFor(seconds);
}

size_t SpawnScene::started(std::string_view clip) {
    const auto& list = engine::AudioMixer::startedClips();
    return size_t(std::count(list.begin(), list.end(), clip));
}

}  // namespace spawntest
