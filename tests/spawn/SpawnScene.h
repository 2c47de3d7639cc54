#pragma once
// A headless map-like scene for the spawn and car-effect tests: the real engine with its
// headless audio mixer, the Bullet world, the SQLite store on a fresh folder, flat ground
// whose top is at y = 0, and helpers to run frames and count the sounds that started.
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "support/TestStore.h"

namespace spawntest {

class SpawnScene {
public:
    SpawnScene();
    ~SpawnScene();
    SpawnScene(const SpawnScene&) = delete;
    SpawnScene& operator=(const SpawnScene&) = delete;

    engine::Scene& scene() { return *scene_; }
    engine::Engine& engine() { return engine_; }
    engine::Prefs& store() { return *store_; }

    // Flat static ground, `size` metres square, top face at y = 0.
    engine::Object& ground(float size = 400.0f);
    // A static box with its centre at `centre`.
    engine::Object& wall(const engine::Vec3& centre, const engine::Vec3& size);
    // An empty object at a pose, e.g. a start point.
    engine::Object& marker(const char* name, const engine::Vec3& position, const engine::Vec3& eulerDeg = {});

    // Installs the scene (awake and onEnable run) once.
    void activate();
    // Whole 1/60 s frames.
    void frames(int n);
    void run(double seconds);

    // How many times a clip has been started since the scene was made.
    static size_t started(std::string_view clip);

private:
    test_support::TestStore store_{"spawn"};
    engine::Engine engine_;
    engine::AudioModule audio_{{}};
    std::unique_ptr<engine::Scene> pending_;
    engine::Scene* scene_ = nullptr;
    bool active_ = false;
};

}  // namespace spawntest
