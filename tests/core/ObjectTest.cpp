// Object trees: find by name and tag, reparenting, clone with remapped references.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
struct Wheel : Component {
    // The clone test sets 7 here, so a copy whose fields were only default-built would show 5 and
    // fail.
    int spokes = 5;
};
struct Car : Component {
    Ref<Object> wheel;
    int awakeCount = 0;
    Vec3 wheelPosAtAwake{0.0f};
    void awake() override {
        ++awakeCount;
        // The reference may be empty: GetComponentVariants adds a Car and never gives it a wheel.
        if (wheel) wheelPosAtAwake = wheel->transform().position();
    }
    // A cloned Car has the original's field values, its wheel reference among them. This hook lets
    // the clone swap that reference for the matching object in the copied tree; a component that
    // holds references into its own tree needs the same override.
    void remapRefs(const CloneMap& map) override { map.remap(wheel); }
};
}  // namespace

TEST(Objects, FindByNameAndTagSkipsInactive) {
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    Object& a = s->createObject("A");
    a.tag = "Player";
    Object& hidden = a.createChild("Hidden");
    hidden.tag = "AIVehicle";
    hidden.setActive(false);
    Object& b = s->createObject("B");
    b.createChild("Deep").tag = "AIVehicle";
    Scene& scene = eng.scenes().setActive(std::move(s));
    // Deep sits below a root object, so the lookup has to go down the tree and not stop at the
    // roots.
    EXPECT_EQ(scene.find("Deep"), b.child(0));
    EXPECT_EQ(scene.find("Hidden"), nullptr);
    EXPECT_EQ(scene.findWithTag("Player"), &a);
    // Two objects carry this tag, but Hidden is inactive, which leaves Deep alone.
    EXPECT_EQ(scene.findAllWithTag("AIVehicle").size(), 1u);
    EXPECT_EQ(a.findChild("Hidden"), &hidden) << "child lookup by name sees inactive children";
    EXPECT_EQ(scene.find("nothing"), nullptr);
}

TEST(Objects, ReparentKeepsWorldPoseAndRejectsCycles) {
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    Object& p = s->createObject("p");
    p.transform().localPosition = {10, 0, 0};
    p.transform().setEulerAngles({0, 90, 0});
    Object& c = s->createObject("c");
    c.transform().localPosition = {10, 0, 5};
    eng.scenes().setActive(std::move(s));
    c.setParent(&p);
    // The child was at (10, 0, 5) before it had a parent and must still be there, so setParent has
    // to rewrite the local pose.
    EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(10, 0, 5)), 0.0f, 1e-4f);
    // World +Z is the parent's local -X after its 90 degree yaw.
    EXPECT_NEAR(c.transform().localPosition.x, -5.0f, 1e-4f);
    log::Capture cap;
    // p is already the parent of c, so accepting this would close a loop. The call must leave p at
    // the root and log the reason, which is why the capture is opened first.
    p.setParent(&c);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_TRUE(cap.contains("descendant"));
}

TEST(Objects, CloneCopiesTreeAndRemapsInternalRefs) {
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    Object& car = s->createObject("car");
    car.tag = "AIVehicle";
    Object& w = car.createChild("wheel");
    w.transform().localPosition = {1, 0, 2};
    w.addComponent<Wheel>().spokes = 7;
    Car& cc = car.addComponent<Car>();
    cc.wheel = &w;
    Scene& scene = eng.scenes().setActive(std::move(s));

    car.transform().localPosition = {0, 0, 0};
    // The scene is already active, so the copy wakes inside clone(), before the next line moves
    // it. Its wheel is then at (0, 0, 0) + (1, 0, 2) = (1, 0, 2); a later awake would record (51,
    // 0, 2).
    Object& copy = car.clone();
    copy.transform().localPosition = {50, 0, 0};
    Car* c2 = copy.getComponent<Car>();
    ASSERT_NE(c2, nullptr);
    ASSERT_TRUE(c2->wheel);
    EXPECT_EQ(c2->wheel.get(), copy.child(0)) << "the copy points at its own wheel";
    EXPECT_EQ(c2->awakeCount, cc.awakeCount + 1) << "fields are copied, then the copy wakes once";
    EXPECT_EQ(c2->wheelPosAtAwake, Vec3(1, 0, 2)) << "awake sees the whole copied tree";
    EXPECT_EQ(copy.child(0)->getComponent<Wheel>()->spokes, 7);
    EXPECT_EQ(copy.tag, "AIVehicle");
    EXPECT_EQ(cc.wheel.get(), &w) << "the original is untouched";
    EXPECT_EQ(scene.findAllWithTag("AIVehicle").size(), 2u);
}

TEST(Objects, GetComponentVariants) {
    Engine eng;
    auto s = std::make_unique<Scene>("t");
    Object& root = s->createObject("root");
    Object& mid = root.createChild("mid");
    Object& leaf = mid.createChild("leaf");
    leaf.addComponent<Wheel>();
    root.addComponent<Car>();
    // This makes leaf inactive through its parent although its own flag stays on, so the searches
    // from root find the Wheel only when passed true.
    mid.setActive(false);
    eng.scenes().setActive(std::move(s));
    EXPECT_EQ(root.getComponentInChildren<Wheel>(), nullptr);
    EXPECT_NE(root.getComponentInChildren<Wheel>(true), nullptr);
    EXPECT_NE(leaf.getComponentInParent<Car>(), nullptr);
    EXPECT_EQ(root.getComponentsInChildren<Wheel>(true).size(), 1u);
}
