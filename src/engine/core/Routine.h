#pragma once
// Resumable timed routines (C++20 coroutines): a component starts one with startRoutine and
// it runs until its next co_await, then resumes when its wait is over. Game-time waits stop
// while the game is paused; real-time waits go on. A routine ends with its object.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

struct RoutineWait {
    enum class Kind : uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return bool(h_); }

    // `co_await otherRoutine()` runs the other routine to its end before going on.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0.0, 0, {}};
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

private:
    Handle h_;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

RoutineAwaiter waitSeconds(float gameSeconds);
RoutineAwaiter waitRealSeconds(float realSeconds);
RoutineAwaiter nextFrame();
RoutineAwaiter endOfFrame();
RoutineAwaiter waitUntil(std::function<bool()> predicate);

}  // namespace engine
