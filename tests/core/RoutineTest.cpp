// Timed routines and repeating timers on game time and real time.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Each routine leaves a named mark when it gets past a wait, so a test can check both whether the
// wait ended and when.
struct Timeline : Component {
    std::vector<std::pair<std::string, double>> marks;
    // The stamp is game time, which stands still while the time scale is 0.
    void mark(const char* m) { marks.emplace_back(m, Time::time()); }
    Routine game() {
        mark("begin");
        co_await waitSeconds(1.0f);
        mark("game 1s");
    }
    Routine real() {
        co_await waitRealSeconds(1.0f);
        mark("real 1s");
    }
    Routine frames() {
        co_await nextFrame();
        mark("next frame");
        co_await endOfFrame();
        mark("end of frame");
    }
    Routine inner() {
        co_await waitSeconds(0.5f);
        mark("inner");
    }
    // Awaiting another routine holds this one until the inner one has finished, here after 0.5 s.
    // The condition then keeps it waiting until game time reaches 2 s.
    Routine outer() {
        co_await inner();
        mark("after inner");
        co_await waitUntil([this] { return Time::time() >= 2.0; });
        mark("until");
    }
};

bool has(const Timeline& t, const std::string& m) {
    return std::any_of(t.marks.begin(), t.marks.end(), [&](auto& p) { return p.first == m; });
}

struct Fixture : ::testing::Test {
    Engine eng;
    Timeline* t = nullptr;
    Object* obj = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Scene>("t");
        obj = &s->createObject("timeline");
        t = &obj->addComponent<Timeline>();
        // Only ownership of the scene moves here, not the scene itself, so obj and t stay valid
        // afterwards.
        eng.scenes().setActive(std::move(s));
    }
};

}  // namespace

TEST_F(Fixture, GameTimeWaitResumesAfterItsTimeAndRunsFirstPartAtOnce) {
    t->startRoutine(t->game());
    EXPECT_TRUE(has(*t, "begin")) << "a routine runs up to its first wait when started";
    eng.runFor(0.95);
    EXPECT_FALSE(has(*t, "game 1s"));
    // This brings the total to 1.05 s, just past the wait; the 0.95 s before it was just short.
    eng.runFor(0.1);
    ASSERT_TRUE(has(*t, "game 1s"));
    // Waits are resumed by frames, so the mark can come up to one frame of 1/60 s after the exact
    // second.
    EXPECT_NEAR(t->marks.back().second, 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(Fixture, PauseStopsGameTimeWaitsButNotRealTimeWaits) {
    t->startRoutine(t->game());
    t->startRoutine(t->real());
    Time::setScale(0.0f);
    eng.runFrames(120);  // two real seconds, no game time
    EXPECT_FALSE(has(*t, "game 1s"));
    EXPECT_TRUE(has(*t, "real 1s"));
    Time::setScale(1.0f);
    // No game time passed during the pause, so the whole second is still to be waited for.
    eng.runFor(1.05);
    EXPECT_TRUE(has(*t, "game 1s"));
}

TEST_F(Fixture, NextFrameAndEndOfFrame) {
    t->startRoutine(t->frames());
    EXPECT_FALSE(has(*t, "next frame"));
    eng.frame(1.0f / 60);
    EXPECT_TRUE(has(*t, "next frame"));
    EXPECT_TRUE(has(*t, "end of frame")) << "end-of-frame waits resume in the same frame";
}

TEST_F(Fixture, NestedRoutineAndCondition) {
    t->startRoutine(t->outer());
    // 0.6 s covers the inner 0.5 s wait but not the 2 s condition; the next run takes the total to
    // 2.1 s.
    eng.runFor(0.6);
    EXPECT_TRUE(has(*t, "inner"));
    EXPECT_TRUE(has(*t, "after inner"));
    EXPECT_FALSE(has(*t, "until"));
    eng.runFor(1.5);
    EXPECT_TRUE(has(*t, "until"));
}

TEST_F(Fixture, RoutinesStopWhenObjectIsDeactivatedOrDestroyed) {
    RoutineId id = t->startRoutine(t->game());
    EXPECT_TRUE(t->isRoutineRunning(id));
    obj->setActive(false);
    // Deactivating stops the routine at once, with no frame needed in between.
    EXPECT_FALSE(t->isRoutineRunning(id));
    obj->setActive(true);
    eng.runFor(1.5);
    EXPECT_FALSE(has(*t, "game 1s")) << "a stopped routine does not come back with its object";

    t->startRoutine(t->game());
    obj->destroy();
    eng.runFor(1.5);  // must not touch the freed component
    // The scene holds the list of routines, so the entry of a destroyed object must leave it too.
    EXPECT_EQ(eng.scene()->routines().count(), 0u);
}

TEST_F(Fixture, StopRoutineFromInsideItself) {
    struct SelfStop : Component {
        int after = 0;
        Routine run() {
            co_await waitSeconds(0.1f);
            // A coroutine can only be suspended at a co_await, so the line after this still runs
            // and after becomes 1. The second wait is never resumed, so it does not reach 2.
            object().setActive(false);  // stops this very routine while it runs
            ++after;
            co_await waitSeconds(0.1f);
            ++after;
        }
    };
    auto& c = obj->addComponent<SelfStop>();
    c.startRoutine(c.run());
    eng.runFor(1.0);
    EXPECT_EQ(c.after, 1);
}

TEST_F(Fixture, InvokeRepeatingOnGameTime) {
    int calls = 0;
    // The first call is due after 0.5 s, and the later ones follow every 0.25 s.
    t->invokeRepeating([&] { ++calls; }, 0.5f, 0.25f);
    eng.runFor(0.45);
    EXPECT_EQ(calls, 0);
    eng.runFor(1.0);  // t = 1.45: calls at 0.5, 0.75, 1.0, 1.25
    EXPECT_EQ(calls, 4);
    Time::setScale(0.0f);
    eng.runFrames(120);
    EXPECT_EQ(calls, 4);
    Time::setScale(1.0f);
    obj->setActive(false);
    eng.runFor(1.0);
    EXPECT_EQ(calls, 4) << "timers of an inactive object wait";
    // Cancelled while the object is still inactive, so switching it back on finds no timer to go
    // on with.
    t->cancelInvoke();
    obj->setActive(true);
    eng.runFor(1.0);
    EXPECT_EQ(calls, 4);
}

// The time an object spends inactive does not count towards its timers: back on, a timer
// goes on from where it was instead of firing the missed calls all in one frame.
TEST_F(Fixture, RepeatingTimerResumesItsPaceAfterItsObjectComesBack) {
    int calls = 0;
    t->invokeRepeating([&] { ++calls; }, 0.1f, 0.25f);
    eng.runFor(0.2);  // fired at 0.1; next due 0.35 (0.15 s away)
    ASSERT_EQ(calls, 1);
    obj->setActive(false);
    // Without the hold, eight calls would have come due in this time, from 0.35 s to 2.1 s.
    eng.runFor(2.0);
    EXPECT_EQ(calls, 1);
    obj->setActive(true);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(calls, 1) << "no burst of the calls missed while inactive";
    // Together with the single frame before it this makes about 0.117 s, still short of the 0.15 s
    // left to wait.
    eng.runFor(0.1);
    EXPECT_EQ(calls, 1);
    eng.runFor(0.1);  // the 0.15 s it still had to wait are over
    EXPECT_EQ(calls, 2);
    // The second call came at 0.15 s after the return and about 0.07 s have passed since, so this
    // second holds four more, 0.25 s apart: 2 + 4 = 6.
    eng.runFor(1.0);
    EXPECT_EQ(calls, 6);
}
