// Lifecycle order and frame order of components in scenes stepped headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Writes each callback as "id:callback" into a vector shared by the whole test, so one comparison
// checks both which calls came and in what order.
struct Recorder : Component {
    // Not owned and never checked for null: the test must pass a vector that lives longer than the
    // component.
    std::vector<std::string>* out = nullptr;
    std::string id;
    Recorder(std::vector<std::string>* o, std::string i) : out(o), id(std::move(i)) {}
    void note(const char* what) { out->push_back(id + ":" + what); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }
};

// Takes a prefix where later callbacks don't matter. The length is clamped, so a log that is too
// short fails the comparison instead of being read past its end.
std::vector<std::string> firstOf(const std::vector<std::string>& v, size_t n) {
    return {v.begin(), v.begin() + std::min(n, v.size())};
}

}  // namespace

TEST(Lifecycle, SceneStartOrderAndFirstFrame) {
    std::vector<std::string> log;  // outlives the engine, which logs while tearing down
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    s->createObject("a").addComponent<Recorder>(&log, "a");
    EXPECT_TRUE(log.empty()) << "a scene being built stays asleep";
    eng.scenes().setActive(std::move(s));
    // Both calls happen inside setActive, before any frame has run.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:onEnable"}));
    log.clear();
    // 0.02 s frames: one physics step per frame, start before the step's fixedUpdate.
    eng.frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:fixedUpdate", "a:update", "a:lateUpdate"}));
}

TEST(Lifecycle, StartRunsOnceBeforeFirstUpdateEvenWhenAddedMidFrame) {
    std::vector<std::string> log;  // outlives the engine, which logs while tearing down
    Engine eng;
    // Adds a recorder from inside update, once only; the done flag keeps later frames from adding
    // more.
    struct Spawner : Component {
        std::vector<std::string>* out;
        bool done = false;
        explicit Spawner(std::vector<std::string>* o) : out(o) {}
        void update() override {
            if (done) return;
            done = true;
            object().scene().createObject("late").addComponent<Recorder>(out, "late");
        }
    };
    auto s = std::make_unique<Scene>("t");
    s->createObject("spawner").addComponent<Spawner>(&log);
    eng.scenes().setActive(std::move(s));
    eng.frame(0.001f);  // no physics step; spawner adds a component during update
    // The new component wakes in the same frame but gets neither start nor lateUpdate there,
    // although lateUpdate comes after update. Both wait for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"late:awake", "late:onEnable"}));
    log.clear();
    eng.frame(0.001f);
    EXPECT_EQ(log, (std::vector<std::string>{"late:start", "late:update", "late:lateUpdate"}));
    log.clear();
    eng.frame(0.001f);
    // Only start is counted, because update and lateUpdate rightly appear again in this frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:start"), 0);
}

TEST(Lifecycle, DisabledComponentStartsWhenEnabledAndObjectToggleCallsEnableDisable) {
    std::vector<std::string> log;  // outlives the engine, which logs while tearing down
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    Object& o = s->createObject("o");
    Recorder& r = o.addComponent<Recorder>(&log, "r");
    // Disabled before the scene becomes active, so activation brings awake without onEnable.
    r.setEnabled(false);
    eng.scenes().setActive(std::move(s));
    EXPECT_EQ(log, (std::vector<std::string>{"r:awake"})) << "awake runs even for a disabled component";
    log.clear();
    eng.frame(0.001f);
    EXPECT_TRUE(log.empty());
    r.setEnabled(true);
    eng.frame(0.001f);
    // Start was held back until now and still comes before the first update; lateUpdate follows
    // and is cut off by firstOf.
    EXPECT_EQ(firstOf(log, 3), (std::vector<std::string>{"r:onEnable", "r:start", "r:update"}));
    log.clear();
    o.setActive(false);
    eng.frame(0.001f);
    // An exact match: the inactive object gets onDisable and no update.
    EXPECT_EQ(log, (std::vector<std::string>{"r:onDisable"}));
    log.clear();
    o.setActive(true);
    // No frame runs here, so onEnable comes from setActive itself, and awake isn't repeated.
    EXPECT_EQ(log, (std::vector<std::string>{"r:onEnable"}));
}

TEST(Lifecycle, InactiveParentKeepsChildAsleepUntilActivated) {
    std::vector<std::string> log;  // outlives the engine, which logs while tearing down
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    Object& parent = s->createObject("p");
    // The parent is switched off before the child exists, so the child is never active on the way.
    parent.setActive(false);
    parent.createChild("c").addComponent<Recorder>(&log, "c");
    eng.scenes().setActive(std::move(s));
    // Long enough for a physics step, yet not even awake may run. That differs from a disabled
    // component on an active object, which does wake.
    eng.frame(0.02f);
    EXPECT_TRUE(log.empty());
    parent.setActive(true);
    eng.frame(0.02f);
    // The whole start sequence is caught up in order, with start ahead of the first physics step.
    EXPECT_EQ(firstOf(log, 4), (std::vector<std::string>{"c:awake", "c:onEnable", "c:start", "c:fixedUpdate"}));
}

TEST(Lifecycle, DestroyHappensAtEndOfFrameAndRefsGoEmpty) {
    std::vector<std::string> log;  // outlives the engine, which logs while tearing down
    Engine eng;
    // Asks for its target's destruction from inside update. The reference turns empty once the
    // object is gone, so the guard keeps later frames from asking again.
    struct Killer : Component {
        Ref<Object> target;
        std::vector<std::string>* out;
        explicit Killer(std::vector<std::string>* o) : out(o) {}
        void update() override {
            if (!target) return;
            target->destroy();
            out->push_back("destroy requested");
        }
    };
    auto s = std::make_unique<Scene>("t");
    Object& victim = s->createObject("victim");
    victim.addComponent<Recorder>(&log, "v");
    victim.createChild("child").addComponent<Recorder>(&log, "vc");
    Killer& k = s->createObject("killer").addComponent<Killer>(&log);
    k.target = &victim;
    // Taken on the child's component, to show that destroying the parent also empties references
    // further down the tree.
    Ref<Component> childRef(victim.child(0)->getComponent<Recorder>());
    eng.scenes().setActive(std::move(s));
    // Drops the awake and onEnable entries so that the log holds only the frame under test.
    log.clear();
    eng.frame(0.001f);
    // The victim still gets its lateUpdate in the frame of the request.
    auto lateIt = std::find(log.begin(), log.end(), "v:lateUpdate");
    auto reqIt = std::find(log.begin(), log.end(), "destroy requested");
    auto destroyIt = std::find(log.begin(), log.end(), "v:onDestroy");
    // Both iterators must be real positions before they are compared. reqIt needs no check of its
    // own: if it were end(), it could not be less than lateIt.
    ASSERT_NE(lateIt, log.end());
    ASSERT_NE(destroyIt, log.end());
    EXPECT_LT(reqIt, lateIt);
    EXPECT_LT(lateIt, destroyIt);
    EXPECT_NE(std::find(log.begin(), log.end(), "vc:onDestroy"), log.end());
    EXPECT_FALSE(k.target) << "a reference to a destroyed object reads as empty";
    EXPECT_FALSE(childRef);
    EXPECT_EQ(eng.scene()->find("victim"), nullptr);
    log.clear();
    eng.frame(0.001f);
    // rfind with position 0 tests for a leading "v", and the colon after it limits the match to
    // the victim's own entries, not those of "vc".
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](auto& l) { return l.rfind("v", 0) == 0 && l[1] == ':'; }));
}

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    std::vector<std::string> log;  // outlives the engine, which logs while tearing down
    Engine eng;
    struct Thrower : Component {
        void update() override { throw std::runtime_error("boom"); }
    };
    auto s = std::make_unique<Scene>("t");
    s->createObject("bad").addComponent<Thrower>();
    s->createObject("good").addComponent<Recorder>(&log, "g");
    eng.scenes().setActive(std::move(s));
    // The vector named log doesn't hide the namespace here, because a name before :: is looked up
    // only among namespaces and types.
    log::Capture cap;
    eng.frame(0.001f);
    EXPECT_TRUE(cap.contains("boom"));
    // The exception ends only the thrower's own update; the other object still gets its turn in
    // the same frame.
    EXPECT_NE(std::find(log.begin(), log.end(), "g:update"), log.end());
}

TEST(Lifecycle, FixedStepsFollowGameTimeAndStopAtScaleZero) {
    Engine eng;
    struct Counter : Component {
        int steps = 0;
        float dtSeen = 0;
        void fixedUpdate() override {
            ++steps;
            // Inside fixedUpdate the delta is the fixed step of 0.02 s, not the 1/60 s of the
            // frame around it.
            dtSeen = Time::deltaTime();
        }
    };
    auto s = std::make_unique<Scene>("t");
    Counter& c = s->createObject("c").addComponent<Counter>();
    eng.scenes().setActive(std::move(s));
    eng.runFor(2.0);  // 120 frames of 1/60 s
    // Two seconds divided by 0.02 give 100 steps, although there were 120 frames.
    EXPECT_EQ(c.steps, 100);
    EXPECT_FLOAT_EQ(c.dtSeen, 0.02f);
    Time::setScale(0.0f);
    eng.runFrames(60);
    EXPECT_EQ(c.steps, 100);
    Time::setScale(0.5f);
    eng.runFrames(120);  // one game second
    // 120 frames of 1/60 s at half speed are one game second, so 50 steps join the 100. Rounding
    // in the summed time may shift the last step by one.
    EXPECT_NEAR(c.steps, 150, 1);
}

// Asking for the engine when none runs stops the program with a message in every build,
// instead of handing out a null engine that the release build would go on to use.
TEST(EngineAccess, GetWithoutAnEngineStopsWithAMessage) {
    // An engine left over from another test would make get() succeed, so this is settled first.
    ASSERT_FALSE(engine::Engine::exists());
    // The call runs in a child process, so the stop doesn't end the test program. The message is
    // matched as a regular expression, which is why the brackets are escaped.
    EXPECT_DEATH(engine::Engine::get(), "Engine::get\\(\\) called with no engine running");
}
