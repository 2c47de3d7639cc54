// The build list and background scene loads that switch between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Marker : Component {
    // Shared by all markers and used by every hook, so it must point at a live vector for as long
    // as a marker can wake, update or be destroyed.
    static inline std::vector<std::string>* events = nullptr;
    std::string id;
    explicit Marker(std::string i) : id(std::move(i)) {}
    void awake() override { events->push_back(id + ":awake"); }
    void update() override { events->push_back(id + ":update"); }
    void onDestroy() override { events->push_back(id + ":onDestroy"); }
};

struct SceneList : ::testing::Test {
    std::vector<std::string> events;
    // Written by the thread that builds the scene and read by the test's thread, hence atomic.
    std::atomic<bool> builtOnWorker{false};
    std::thread::id mainThread = std::this_thread::get_id();
    void SetUp() override {
        Marker::events = &events;
        SceneManager::registerScene(90, "first", [](Scene& s) { s.createObject("a").addComponent<Marker>("first"); });
        // The builder keeps a pointer to this fixture, so it must not stay registered after the
        // fixture is gone.
        SceneManager::registerScene(91, "second", [this](Scene& s) {
            builtOnWorker = std::this_thread::get_id() != mainThread;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow build
            s.createObject("b").addComponent<Marker>("second");
        });
        // The index is known, so a load of it is accepted; the failure only shows once the build
        // runs.
        SceneManager::registerScene(92, "broken", [](Scene&) { throw std::runtime_error("bad map file"); });
    }
    // The registered scenes are static state and would otherwise reach into later tests. Each
    // test's engine is local to its body and has already gone, so no marker is left to use the
    // events pointer when it is cleared.
    void TearDown() override {
        for (int i : {90, 91, 92}) SceneManager::unregisterScene(i);
        Marker::events = nullptr;
    }
};

}  // namespace

TEST_F(SceneList, LoadBuildsInBackgroundAndSwitchesBetweenFrames) {
    Engine eng;
    ASSERT_TRUE(eng.scenes().loadAsync(90));
    eng.frame(1.0f / 60);
    ASSERT_EQ(eng.scenes().activeIndex(), 90);
    events.clear();

    ASSERT_TRUE(eng.scenes().loadAsync(91));
    EXPECT_TRUE(eng.scenes().isLoading());
    // One call must end with the switch made, even though this build sleeps for 30 ms.
    eng.frame(1.0f / 60);  // the old scene runs this whole frame, then the switch happens
    EXPECT_TRUE(builtOnWorker);
    EXPECT_EQ(eng.scenes().activeIndex(), 91);
    // The old scene gets its last update and is torn down before the new one wakes. There is no
    // "second:update" because the switch comes after the frame's updates.
    std::vector<std::string> expected{"first:update", "first:onDestroy", "second:awake"};
    EXPECT_EQ(events, expected);
}

TEST_F(SceneList, UnknownIndexIsLoggedAndCurrentSceneStays) {
    Engine eng;
    eng.scenes().loadAsync(90);
    eng.frame(1.0f / 60);
    log::Capture cap;
    // SetUp registers no scene 57, so the request is refused at once and nothing is left to load.
    EXPECT_FALSE(eng.scenes().loadAsync(57));
    EXPECT_TRUE(cap.contains("scene 57 is not in this build"));
    eng.frame(1.0f / 60);
    EXPECT_EQ(eng.scenes().activeIndex(), 90);
}

TEST_F(SceneList, FailedBuildIsLoggedAndCurrentSceneStays) {
    Engine eng;
    eng.scenes().loadAsync(90);
    eng.frame(1.0f / 60);
    log::Capture cap;
    // True means only that the load was started. The exception from the build must end up in the
    // log and not escape from frame().
    EXPECT_TRUE(eng.scenes().loadAsync(92));
    eng.frame(1.0f / 60);
    EXPECT_TRUE(cap.contains("bad map file"));
    EXPECT_EQ(eng.scenes().activeIndex(), 90);
    // A failed build has to end the loading state as well, or the manager would seem busy for
    // good.
    EXPECT_FALSE(eng.scenes().isLoading());
}

TEST_F(SceneList, ModulesHearOfTheSwitchBeforeIt) {
    struct Spy : EngineModule {
        int switches = 0;
        int indexAtSwitch = -2;
        Engine* eng = nullptr;
        void beforeSceneSwitch() override {
            ++switches;
            indexAtSwitch = eng->scenes().activeIndex();
        }
    } spy;
    // Declared after spy, so the engine is destroyed first and never holds a pointer to a dead
    // module.
    Engine eng;
    spy.eng = &eng;
    eng.addModule(&spy);
    eng.scenes().loadAsync(90);
    eng.frame(1.0f / 60);
    eng.scenes().loadAsync(91);
    eng.frame(1.0f / 60);
    EXPECT_EQ(spy.switches, 2);
    // The second switch goes from 90 to 91, and the hook must still see the outgoing index.
    EXPECT_EQ(spy.indexAtSwitch, 90);
}

namespace {

// Counts frames in a routine, so a test sees whether its routines came along.
struct Ticker : Component {
    int ticks = 0;
    void start() override { startRoutine(count()); }
    Routine count() {
        while (true) {
            // Counted before the wait, so the first tick comes as soon as the routine starts and
            // then one with each frame.
            ++ticks;
            co_await nextFrame();
        }
    }
};

}  // namespace

TEST_F(SceneList, AnObjectKeptAcrossLoadsMovesIntoEachNewSceneWithItsRoutines) {
    Engine eng;
    ASSERT_TRUE(eng.scenes().loadAsync(90));
    eng.frame(1.0f / 60);
    Object& parent = eng.scene()->createObject("parent");
    // Made as a child so that dontDestroyOnLoad() has to detach it; otherwise it would go with its
    // parent's scene.
    Object& kept = eng.scene()->createObject("kept", &parent);
    Ticker& ticker = kept.addComponent<Ticker>();
    // The marker sits on a child, so its events show whether the whole subtree is carried over and
    // not just the kept object.
    kept.createChild("child").addComponent<Marker>("kept");
    kept.dontDestroyOnLoad();
    EXPECT_EQ(kept.parent(), nullptr) << "kept objects live at the root";
    eng.runFrames(3);
    const int before = ticker.ticks;
    ASSERT_GT(before, 0);
    events.clear();

    // Going back to 90 builds that scene anew, so the object is carried through two switches. The
    // pointer check below proves it is the same object and not a copy.
    for (int index : {91, 90}) {
        ASSERT_TRUE(eng.scenes().loadAsync(index));
        eng.runFrames(3);
        ASSERT_EQ(eng.scenes().activeIndex(), index);
        Object* found = eng.scene()->find("kept");
        ASSERT_EQ(found, &kept);
        EXPECT_EQ(&found->scene(), eng.scene());
        EXPECT_EQ(eng.scene()->find("parent"), nullptr) << "its old parent went with its scene";
    }
    // The loop runs 2 x 3 = 6 frames, so this allows for one missed tick.
    EXPECT_GE(ticker.ticks, before + 5) << "its routine kept running";
    for (const std::string& e : events) EXPECT_NE(e, "kept:onDestroy");
    // The events were cleared after the first wake, so one found here would be a second.
    EXPECT_EQ(std::count(events.begin(), events.end(), "kept:awake"), 0) << "woken once only";
    // It goes when it is destroyed, like any object.
    kept.destroy();
    eng.frame(1.0f / 60);
    EXPECT_EQ(eng.scene()->find("kept"), nullptr);
}
