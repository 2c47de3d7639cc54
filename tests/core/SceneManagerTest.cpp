// The build list and background scene loads that switch between frames.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Marker : Component {
    static inline std::vector<std::string>* events = nullptr;
    std::string id;
    explicit Marker(std::string i) : id(std::move(i)) {}
    void awake() override { events->push_back(id + ":awake"); }
    void update() override { events->push_back(id + ":update"); }
    void onDestroy() override { events->push_back(id + ":onDestroy"); }
};

struct SceneList : ::testing::Test {
    std::vector<std::string> events;
    std::atomic<bool> builtOnWorker{false};
    std::thread::id mainThread = std::this_thread::get_id();
    void SetUp() override {
        Marker::events = &events;
        SceneManager::registerScene(90, "first", [](Scene& s) { s.createObject("a").addComponent<Marker>("first"); });
        SceneManager::registerScene(91, "second", [this](Scene& s) {
            builtOnWorker = std::this_thread::get_id() != mainThread;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow build
            s.createObject("b").addComponent<Marker>("second");
        });
        SceneManager::registerScene(92, "broken", [](Scene&) { throw std::runtime_error("bad map file"); });
    }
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
    eng.frame(1.0f / 60);  // the old scene runs this whole frame, then the switch happens
    EXPECT_TRUE(builtOnWorker);
    EXPECT_EQ(eng.scenes().activeIndex(), 91);
    std::vector<std::string> expected{"first:update", "first:onDestroy", "second:awake"};
    EXPECT_EQ(events, expected);
}

TEST_F(SceneList, UnknownIndexIsLoggedAndCurrentSceneStays) {
    Engine eng;
    eng.scenes().loadAsync(90);
    eng.frame(1.0f / 60);
    log::Capture cap;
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
    EXPECT_TRUE(eng.scenes().loadAsync(92));
    eng.frame(1.0f / 60);
    EXPECT_TRUE(cap.contains("bad map file"));
    EXPECT_EQ(eng.scenes().activeIndex(), 90);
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
    Engine eng;
    spy.eng = &eng;
    eng.addModule(&spy);
    eng.scenes().loadAsync(90);
    eng.frame(1.0f / 60);
    eng.scenes().loadAsync(91);
    eng.frame(1.0f / 60);
    EXPECT_EQ(spy.switches, 2);
    EXPECT_EQ(spy.indexAtSwitch, 90);
}
