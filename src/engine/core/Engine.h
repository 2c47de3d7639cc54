#pragma once
// The frame loop. One Engine::frame() is: input poll; the physics steps that are due (each:
// fixedUpdate, then the scene systems); start and update; routines and timers; lateUpdate;
// render; end-of-frame routines; destroys; then a pending scene switch. Platform modules
// (input, renderer, audio, store flushing) plug in through EngineModule.
#include <functional>
#include <vector>

#include "engine/core/SceneManager.h"

namespace engine {

class Engine;

// A platform module; it leaves its engine when destroyed, so either may go first.
class EngineModule {
public:
    EngineModule() = default;
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;
    virtual ~EngineModule();
    virtual void pollInput() {}
    virtual void render(Scene&) {}
    virtual void endFrame() {}
    virtual void beforeSceneSwitch() {}
    virtual void shutdown() {}

private:
    friend class Engine;
    Engine* engine_ = nullptr;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (the most recently constructed one that is still alive).
    static Engine& get();
    static bool exists();

    SceneManager& scenes() { return scenes_; }
    Scene* scene() const { return scenes_.active(); }

    void addModule(EngineModule* m);
    void removeModule(EngineModule* m);

    // One whole frame covering `realDelta` seconds of real time.
    void frame(float realDelta);
    // Headless: fixed frames until `gameSeconds` of game time have passed (or `maxFrames`).
    void runFor(double gameSeconds, float frameDelta = 1.0f / 60.0f, uint64_t maxFrames = 0);
    void runFrames(uint64_t frames, float frameDelta = 1.0f / 60.0f);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    void shutdown();

    // The physics steps taken so far (useful to tests of fixed-step logic).
    uint64_t physicsSteps() const { return steps_; }
    // Where the last frame's time went: the physics world's steps and the components'
    // callbacks and routines (fixed update, update, routines, late update), in milliseconds.
    struct FrameCost {
        double physicsMs = 0.0;
        double scriptMs = 0.0;
    };
    const FrameCost& lastFrameCost() const { return cost_; }

private:
    SceneManager scenes_;
    std::vector<EngineModule*> modules_;
    double accumulator_ = 0.0;
    uint64_t steps_ = 0;
    FrameCost cost_;
    bool quit_ = false;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
