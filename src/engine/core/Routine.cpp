/*
 * Builds the waits that routines co_await, each a RoutineWait that the scheduler tests later, and
 * logs exceptions that escape a routine.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type; as nothing leaves this function, an awaiting parent
        // resumes as after a normal end.
        throw;
    } catch (const std::exception& e) {
        log::error("routine", std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log::error("routine", "routine ended by an unknown exception");
    }
}

RoutineAwaiter waitSeconds(float s) {
    // The deadline is absolute and fixed at the call: 2.5 at time 10.0 gives 12.5.
    return {RoutineWait{RoutineWait::Kind::GameTime, Time::time() + double(s), 0, {}}};
}
RoutineAwaiter waitRealSeconds(float s) {
    return {RoutineWait{RoutineWait::Kind::RealTime, Time::unscaledTime() + double(s), 0, {}}};
}
RoutineAwaiter nextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame, 0.0, Time::frameCount(), {}}}; }
RoutineAwaiter endOfFrame() { return {RoutineWait{RoutineWait::Kind::EndOfFrame, 0.0, 0, {}}}; }
RoutineAwaiter waitUntil(std::function<bool()> p) {
    return {RoutineWait{RoutineWait::Kind::Until, 0.0, 0, std::move(p)}};
}

}  // namespace engine
