// The per-phase lists the frame walks: only started, enabled components with a hook of
// their own are in them, in creation order, and every way of switching a component off
// or on keeps them right.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Ticker : Component {
    std::vector<std::string>* out;
    std::string id;
    std::function<void()> onUpdate;
    Ticker(std::vector<std::string>* o, std::string i) : out(o), id(std::move(i)) {}
    void update() override {
        out->push_back(id);
        if (onUpdate) onUpdate();
    }
};
struct LateOnly : Component {
    int* calls;
    explicit LateOnly(int* c) : calls(c) {}
    void lateUpdate() override { ++*calls; }
};
struct Idle : Component {};  // a collider or renderer: no frame hooks at all
struct Widget : Component {};  // a base without hooks of its own...
struct Dial : Widget {         // ...whose subclass calls up to it
    int* calls;
    explicit Dial(int* c) : calls(c) {}
    void lateUpdate() override {
        Widget::lateUpdate();
        ++*calls;
    }
};

struct PhaseScene {
    std::vector<std::string> log;
    Engine eng;
    Scene* scene = nullptr;
    PhaseScene() {
        auto s = std::make_unique<Scene>("t");
        scene = s.get();
        eng.scenes().setActive(std::move(s));
    }
    Ticker& ticker(const std::string& id, Object* parent = nullptr) {
        return scene->createObject(id, parent).addComponent<Ticker>(&log, id);
    }
    std::vector<std::string> frame() {
        log.clear();
        eng.frame(0.02f);  // one physics step each
        return log;
    }
};

}  // namespace

TEST(PhaseLists, OnlyComponentsWithTheirOwnHookAreWalked) {
    PhaseScene t;
    int late = 0, dial = 0;
    for (int i = 0; i < 200; ++i) {
        t.scene->createObject("idle").addComponent<Idle>();
        t.scene->createObject("widget").addComponent<Widget>();
    }
    t.ticker("a");
    t.scene->createObject("late").addComponent<LateOnly>(&late);
    t.scene->createObject("dial").addComponent<Dial>(&dial);
    t.frame();
    t.frame();
    EXPECT_EQ(t.scene->phaseCount(PhaseLists::Update), 1u);
    EXPECT_EQ(t.scene->phaseCount(PhaseLists::Late), 2u);
    EXPECT_EQ(t.scene->phaseCount(PhaseLists::Fixed), 0u);
    EXPECT_EQ(late, 2);
    EXPECT_EQ(dial, 2) << "a call up to a base without the hook keeps it listed";
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a"}));
}

TEST(PhaseLists, SwitchingOffAndOnKeepsCreationOrder) {
    struct Case {
        const char* name;
        std::function<void(Object& b, Ticker& bt)> off, on;
    };
    const std::vector<Case> cases = {
        {"component", [](Object&, Ticker& bt) { bt.setEnabled(false); },
         [](Object&, Ticker& bt) { bt.setEnabled(true); }},
        {"object", [](Object& b, Ticker&) { b.setActive(false); }, [](Object& b, Ticker&) { b.setActive(true); }},
        {"parent", [](Object& b, Ticker&) { b.parent()->setActive(false); },
         [](Object& b, Ticker&) { b.parent()->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseScene t;
        Object& holder = t.scene->createObject("holder");
        t.ticker("a");
        Ticker& b = t.ticker("b", &holder);
        t.ticker("c");
        EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b", "c"}));
        c.off(b.object(), b);
        EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(t.scene->phaseCount(PhaseLists::Update), 2u);
        c.on(b.object(), b);
        EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b", "c"}));
    }
}

TEST(PhaseLists, ChangesDuringAWalkTakeEffectSafely) {
    PhaseScene t;
    Ticker& a = t.ticker("a");
    Ticker& b = t.ticker("b");
    Ticker& c = t.ticker("c");
    t.frame();
    // a switches c off: c is skipped in this very frame.
    a.onUpdate = [&] { c.setEnabled(false); };
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b"}));
    // c switched back on during the walk joins from the next frame, in its place.
    a.onUpdate = nullptr;
    b.onUpdate = [&] { c.setEnabled(true); };
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b"}));
    b.onUpdate = nullptr;
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b", "c"}));
    // Off and on again inside one walk: still called once per frame, never twice.
    a.onUpdate = [&] {
        c.setEnabled(false);
        c.setEnabled(true);
    };
    t.frame();
    a.onUpdate = nullptr;
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.scene->phaseCount(PhaseLists::Update), 3u);
}

TEST(PhaseLists, DestroyedComponentsLeaveAndDisabledOnesStartWhenEnabled) {
    PhaseScene t;
    Ticker& a = t.ticker("a");
    Ticker& b = t.ticker("b");
    b.setEnabled(false);
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(b.started());
    b.setEnabled(true);
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(b.started());
    a.object().destroy();
    t.frame();  // the destroy lands at the end of this frame
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"b"}));
    b.object().destroyComponent(&b);
    t.frame();
    EXPECT_TRUE(t.frame().empty());
    EXPECT_EQ(t.scene->phaseCount(PhaseLists::Update), 0u);
}

TEST(PhaseLists, ClonesAreListedAfterTheirOriginal) {
    PhaseScene t;
    Ticker& a = t.ticker("a");
    t.ticker("b");
    t.frame();
    a.object().clone();  // the copy keeps the id "a"
    EXPECT_EQ(t.frame(), (std::vector<std::string>{"a", "b", "a"}));
}
