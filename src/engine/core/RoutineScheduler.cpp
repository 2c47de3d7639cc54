/*
 * Runs each routine as a stack of coroutine handles and fires timers by game time. start() takes
 * over the handle and advance() resumes the innermost routine until it suspends on something other
 * than a child; on later ticks ready() tests that wait. Stopping and cancelling only set flags,
 * and sweep() erases what is flagged, finished or without a living owner. It runs only while
 * ticking_ is 0, so entries and timers stay in place while their code calls back into the
 * scheduler.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

struct RoutineScheduler::Entry {
    RoutineId id;
    const Component* owner;
    std::weak_ptr<char> alive;
    std::vector<Routine::Handle> stack;  // innermost awaited routine last
    bool stopped = false;
    bool running = false;
    // Destroying a suspended coroutine also destroys its locals, which is how a stopped routine
    // ends early. advance() pops the handles it destroys, so none is destroyed twice.
    ~Entry() {
        for (auto h : stack) h.destroy();
    }
};

struct RoutineScheduler::Timer {
    RoutineId id;
    const Component* owner;
    std::weak_ptr<char> alive;
    std::function<void()> fn;
    double next;
    // Zero or less means the timer fires once.
    float every;
    bool cancelled = false;
    double inactiveSince = -1.0;  // game time its object went inactive; < 0 while active
};

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() = default;

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
    // From here the handle belongs to the scheduler, and the Routine's destructor no longer
    // destroys it.
    Routine::Handle h = routine.release();
    // 0 can stand for no routine because nextId_ starts at 1.
    if (!h) return 0;
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    if (owner) e->alive = owner->lifetimeToken();
    e->stack.push_back(h);
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    RoutineId id = ref.id;
    // The vector may grow while the routine runs (it may start others), so keep a pointer
    // to the entry, not to its slot.
    ++ticking_;
    // With ticking_ raised, a stop() called from inside the routine cannot sweep this entry away
    // under ref.
    advance(ref);
    --ticking_;
    if (ticking_ == 0) sweep();
    return id;
}

void RoutineScheduler::advance(Entry& e) {
    e.running = true;
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle top = e.stack.back();
        // Cleared so that the previous wait is not read again after this resume.
        top.promise().wait = RoutineWait{};
        top.resume();
        if (top.done()) {
            top.destroy();
            e.stack.pop_back();
            continue;  // the awaiting parent goes on at once
        }
        if (top.promise().wait.kind == RoutineWait::Kind::Child) {
            // The child's handle moves from the promise to the stack and the loop resumes it at
            // once. If it then waits one second, the stack is parent, child and only the child's
            // wait is tested; when it finishes it is popped and the parent goes on in the same
            // pass.
            Routine::Handle child = top.promise().child;
            top.promise().child = {};
            if (child) e.stack.push_back(child);
            continue;
        }
        break;
    }
    e.running = false;
}

bool RoutineScheduler::ready(const Entry& e, bool endOfFrame) const {
    if (e.stack.empty()) return false;
    const RoutineWait& w = e.stack.back().promise().wait;
    using K = RoutineWait::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame;
    switch (w.kind) {
    case K::None: return true;
    // The small tolerance keeps rounding in the sums from delaying a wait by a frame.
    case K::GameTime: return Time::time() >= w.until - 1e-9;
    case K::RealTime: return Time::unscaledTime() >= w.until - 1e-9;
    case K::NextFrame: return Time::frameCount() > w.frame;
    case K::Until: return !w.predicate || w.predicate();
    case K::EndOfFrame:
    case K::Child: return false;
    }
    return false;
}

void RoutineScheduler::tick() {
    ++ticking_;
    // Index loop: routines started during the tick are appended and already ran once.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.alive.expired()) {
            // The flag is enough here; the sweep after the loops frees the entry.
            e.stopped = true;
            continue;
        }
        bool ok = false;
        try {
            ok = ready(e, false);
        } catch (const std::exception& ex) {
            log::error("routine", std::string("wait condition threw: ") + ex.what());
            // A condition that throws ends its routine, so it is not evaluated again on the next
            // tick.
            e.stopped = true;
        }
        if (ok) advance(e);
    }
    // Unlike the routine loop, this one rereads the size, so a timer added by a callback is
    // visited in the same tick.
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->cancelled || t->alive.expired()) {
            t->cancelled = true;
            continue;
        }
        if (t->owner && !t->owner->object().activeInHierarchy()) {
            if (t->inactiveSince < 0.0) t->inactiveSince = Time::time();
            continue;
        }
        // Its due time moves on by the time the object was away, so it keeps its pace.
        if (t->inactiveSince >= 0.0) {
            // For example, due at 5.0, away from 4.0 and back at 10.0: the new due time is 11.0,
            // one second ahead as before.
            t->next += Time::time() - t->inactiveSince;
            t->inactiveSince = -1.0;
        }
        int guard = 0;
        // Catches up on missed intervals: with next 10.0, every 0.5 and time 11.2 it fires three
        // times and leaves next at 11.5. After 1000 calls in one tick the rest stay due for the
        // next.
        while (!t->cancelled && Time::time() >= t->next - 1e-9 && guard++ < 1000) {
            // Moved on or cancelled before the call, so a callback that throws is not repeated for
            // the same due time.
            if (t->every > 0.0f)
                t->next += t->every;
            else
                t->cancelled = true;
            try {
                t->fn();
            } catch (const std::exception& ex) {
                log::error("routine", std::string("timer threw: ") + ex.what());
            }
            t = timers_[i].get();  // fn may have added timers (vector growth keeps unique_ptrs)
        }
    }
    --ticking_;
    if (ticking_ == 0) sweep();
}

void RoutineScheduler::tickEndOfFrame() {
    ++ticking_;
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.alive.expired()) {
            e.stopped = true;
            continue;
        }
        // Each entry is visited once, so a routine that awaits endOfFrame() again here waits for
        // the next call.
        if (ready(e, true)) advance(e);
    }
    --ticking_;
    if (ticking_ == 0) sweep();
}

void RoutineScheduler::sweep() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) {
                                      // An entry still inside advance() must stay, since its
                                      // coroutine is on the call stack.
                                      return !e->running && (e->stopped || e->stack.empty() || e->alive.expired());
                                  }),
                   entries_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::unique_ptr<Timer>& t) { return t->cancelled || t->alive.expired(); }),
                  timers_.end());
}

// A routine that stops itself runs on to its next co_await; advance() then sees the flag and
// leaves the loop.
void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    if (ticking_ == 0) sweep();
}

// Touches routines only; the owner's timers are ended by cancelInvokes().
void RoutineScheduler::stopOwner(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    if (ticking_ == 0) sweep();
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        return e->id == id && !e->stopped && !e->stack.empty() && !e->alive.expired();
    });
}

size_t RoutineScheduler::count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
        return !e->stopped && !e->stack.empty() && !e->alive.expired();
    }));
}

RoutineId RoutineScheduler::invokeRepeating(Component* owner, std::function<void()> fn, float first, float every) {
    auto t = std::make_unique<Timer>();
    // Timers and routines draw ids from the same counter, so the two kinds never share one within
    // a scheduler.
    t->id = nextId_++;
    t->owner = owner;
    if (owner) t->alive = owner->lifetimeToken();
    t->fn = std::move(fn);
    t->next = Time::time() + double(first);
    t->every = every;
    RoutineId id = t->id;
    timers_.push_back(std::move(t));
    return id;
}

void RoutineScheduler::cancelInvokes(const Component* owner) {
    // Only flagged: tick() skips the timer from now on, and the next sweep frees it.
    for (auto& t : timers_)
        if (t->owner == owner) t->cancelled = true;
}

void RoutineScheduler::cancelInvoke(RoutineId id) {
    for (auto& t : timers_)
        if (t->id == id) t->cancelled = true;
}

void RoutineScheduler::transferOwner(const Component* owner, RoutineScheduler& to) {
    auto move = [&](auto& from, auto& into) {
        for (auto& e : from)
            if (e && e->owner == owner) into.push_back(std::move(e));
        // The moved-out slots are null and must go at once, because the other loops dereference
        // every element unchecked.
        std::erase_if(from, [](const auto& e) { return !e; });
    };
    move(entries_, to.entries_);
    move(timers_, to.timers_);
}

}  // namespace engine
