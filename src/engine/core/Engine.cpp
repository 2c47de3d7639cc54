/*
 * Drives the game one frame at a time and keeps the list of platform modules that take part in it.
 * Real time enters frame(), becomes game time through Time, and is spent in fixed steps from
 * accumulator_ before the variable-rate update and rendering. Engines form a stack through
 * previous_, so get() falls back to the earlier one when the newest is destroyed. Modules are held
 * by plain pointer, and either side clears the link when it goes first.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Engine* gEngine = nullptr;
}

EngineModule::~EngineModule() {
    if (engine_) engine_->removeModule(this);
}

Engine::Engine() : previous_(gEngine) {
    gEngine = this;
    Time::reset();
    Audio::setVolume(1.0f);
}

Engine::~Engine() {
    shutdown();
    gEngine = previous_;
}

Engine& Engine::get() {
    // Checked in every build: without an engine there is nothing sound to hand out.
    if (!gEngine) {
        std::fprintf(stderr, "[fatal] engine: Engine::get() called with no engine running\n");
        std::abort();
    }
    return *gEngine;
}

bool Engine::exists() { return gEngine != nullptr; }

void Engine::addModule(EngineModule* m) {
    // A module belongs to one engine at a time, so joining this one first leaves the other.
    if (m->engine_ && m->engine_ != this) m->engine_->removeModule(m);
    m->engine_ = this;
    if (std::find(modules_.begin(), modules_.end(), m) == modules_.end()) modules_.push_back(m);
}

void Engine::removeModule(EngineModule* m) {
    if (m->engine_ == this) m->engine_ = nullptr;
    modules_.erase(std::remove(modules_.begin(), modules_.end(), m), modules_.end());
}

void Engine::frame(float realDelta) {
    Time::beginFrame(realDelta);
    // Module loops go by index because a callback that adds a module may reallocate the vector and
    // break iterators.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->pollInput();

    cost_ = {};
    if (Scene* s = scenes_.active()) {
        using Clock = std::chrono::steady_clock;
        auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
        const float fixed = Time::fixedDeltaTime();
        // Time short of a whole step carries over: with a 0.02 s step, a 0.05 s frame runs two
        // steps and leaves 0.01 s for the next frame.
        accumulator_ += Time::deltaTime();
        // A small tolerance so 1/60 s frames give exactly 50 steps a second.
        while (accumulator_ >= double(fixed) - 1e-7) {
            accumulator_ -= fixed;
            Time::setInFixedStep(true);
            auto t = Clock::now();
            s->dispatchFixedUpdate();
            cost_.scriptMs += since(t);
            t = Clock::now();
            s->stepSystems(fixed);
            cost_.physicsMs += since(t);
            Time::advanceFixed();
            Time::setInFixedStep(false);
            ++steps_;
        }
        const auto t = Clock::now();
        s->dispatchUpdate();
        s->tickRoutines();
        s->dispatchLateUpdate();
        cost_.scriptMs += since(t);
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->render(*s);
        s->tickEndOfFrame();
        s->processDestroys();
    }
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->endFrame();
    // Comes after the last use of s, since a switch may end that scene. Clearing the accumulator
    // keeps the old scene's leftover time from causing a step in the new one.
    scenes_.processPendingSwitch([this] {
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->beforeSceneSwitch();
        accumulator_ = 0.0;
    });
}

void Engine::runFor(double gameSeconds, float frameDelta, uint64_t maxFrames) {
    double end = Time::time() + gameSeconds;
    double realEnd = Time::unscaledTime() + gameSeconds;
    uint64_t n = 0;
    // The 1e-9 margin stops rounding in the summed time from costing an extra frame. A maxFrames
    // of 0 means no limit.
    while (Time::time() < end - 1e-9 && !quit_) {
        frame(frameDelta);
        if (maxFrames && ++n >= maxFrames) break;
        // A paused game never reaches the end time: stop once as much real time has passed.
        if (Time::scale() == 0.0f && Time::unscaledTime() >= realEnd - 1e-9) break;
    }
}

void Engine::runFrames(uint64_t frames, float frameDelta) {
    for (uint64_t i = 0; i < frames && !quit_; ++i) frame(frameDelta);
}

void Engine::shutdown() {
    if (shutDown_) return;
    // Set first, so the destructor's call after an explicit shutdown does nothing. Scenes unload
    // while the modules are still attached.
    shutDown_ = true;
    scenes_.unloadAll();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->shutdown();
    // Modules may outlive the engine; with a null link their destructors do not call back into it.
    for (EngineModule* m : modules_) m->engine_ = nullptr;
    modules_.clear();
}

}  // namespace engine
