#pragma once
// Owns the routines and repeating timers of one scene and resumes them at their points of
// the frame. Routines stopped while they run are destroyed once they have suspended.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
using RoutineId = uint64_t;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineId start(Component* owner, Routine routine);
    void stop(RoutineId id);
    void stopOwner(const Component* owner);
    bool isRunning(RoutineId id) const;
    size_t count() const;

    RoutineId invokeRepeating(Component* owner, std::function<void()> fn, float first, float every);
    void cancelInvokes(const Component* owner);
    void cancelInvoke(RoutineId id);
    // Hands the owner's routines and timers to another scheduler (an object kept across a
    // scene switch takes them along). Not while ticking.
    void transferOwner(const Component* owner, RoutineScheduler& to);

    // Resumes routines whose game-time, real-time, next-frame or condition wait is over,
    // then fires due timers.
    void tick();
    void tickEndOfFrame();

private:
    struct Entry;
    struct Timer;
    void advance(Entry& e);
    bool ready(const Entry& e, bool endOfFrame) const;
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Timer>> timers_;
    RoutineId nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace engine
