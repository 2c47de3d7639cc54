// A scene-change zone on a map: only the player's car sets it off (also through a collider
// on a child of the car's body), the overlay comes up at once and the scene loads a second
// later, once however many of the car's colliders enter.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "menus/MenuFixture.h"
#include "menus/SceneChanger.h"

namespace {

class SceneChangerTest : public menustest::MenuTest {
protected:
    void TearDown() override { engine::SceneManager::unregisterScene(7); }

    // A body gliding along +X without gravity, its collider on a child "Hull".
    static engine::Object& glider(engine::Scene& s, const char* name, float x, const char* tag) {
        engine::Object& o = s.createObject(name);
        o.tag = tag;
        o.transform().localPosition = {x, 0.0f, 0.0f};
        o.addComponent<engine::SphereCollider>().radius = 0.5f;
        s.createObject("Hull", &o).addComponent<engine::BoxCollider>().size = {1.6f, 0.6f, 0.6f};
        auto& rb = o.addComponent<engine::RigidBody>();
        rb.setUseGravity(false);
        rb.setVelocity({10.0f, 0.0f, 0.0f});
        return o;
    }
};

TEST_F(SceneChangerTest, PlayerEnteringLoadsTheTargetSceneAfterASecond) {
    int builds = 0;
    engine::SceneManager::registerScene(7, "elsewhere (test)", [&](engine::Scene&) { ++builds; });
    engine::Object* overlay = nullptr;
    start(
        [&](engine::Scene& s) {
            engine::Object& zone = s.createObject("Zone");
            auto& box = zone.addComponent<engine::BoxCollider>();
            box.size = {4.0f, 4.0f, 4.0f};
            box.isTrigger = true;
            auto& changer = zone.addComponent<menus::SceneChanger>();
            changer.toScene = 7;
            overlay = &s.createObject("Loading");
            overlay->setActive(false);
            changer.loadScreen = overlay;
            glider(s, "Traffic", -6.0f, "AIVehicle");  // through the zone at about 0.4 s
            glider(s, "Car", -30.0f, "Player");         // reaches it at about 2.7 s
        },
        4);
    eng.runFor(2.0);
    EXPECT_FALSE(overlay->activeSelf()) << "traffic does not set the zone off";
    eng.runFor(0.9);
    ASSERT_TRUE(overlay->activeSelf());
    EXPECT_EQ(eng.scenes().activeIndex(), 4);
    eng.runFor(0.8);
    EXPECT_EQ(eng.scenes().activeIndex(), 4) << "a second passes under the overlay";
    eng.runFor(0.4);
    EXPECT_EQ(eng.scenes().activeIndex(), 7);
    EXPECT_EQ(builds, 1);
}

// A load that fails (the scene is missing from the build, or building it throws) leaves
// the player on the map with the overlay gone, and the zone works again.
TEST_F(SceneChangerTest, FailedLoadTakesTheOverlayDownAndTheZoneWorksAgain) {
    struct Case {
        const char* name;
        bool registered;
    };
    for (const Case c : {Case{"NotInTheBuild", false}, Case{"BuildThrows", true}}) {
        SCOPED_TRACE(c.name);
        if (c.registered)
            engine::SceneManager::registerScene(7, "broken (test)",
                                                [](engine::Scene&) { throw std::runtime_error("no such map file"); });
        else
            engine::SceneManager::unregisterScene(7);
        engine::Object* overlay = nullptr;
        engine::Object* car = nullptr;
        menus::SceneChanger* changer = nullptr;
        start(
            [&](engine::Scene& s) {
                engine::Object& zone = s.createObject("Zone");
                auto& box = zone.addComponent<engine::BoxCollider>();
                box.size = {4.0f, 4.0f, 4.0f};
                box.isTrigger = true;
                changer = &zone.addComponent<menus::SceneChanger>();
                changer->toScene = 7;
                overlay = &s.createObject("Loading");
                overlay->setActive(false);
                changer->loadScreen = overlay;
                car = &glider(s, "Car", -6.0f, "Player");
            },
            4);
        eng.runFor(1.0);
        ASSERT_TRUE(overlay->activeSelf());
        eng.runFor(1.5);
        EXPECT_EQ(eng.scenes().activeIndex(), 4);
        EXPECT_FALSE(overlay->activeSelf()) << "the overlay does not stay up with no way out";

        // Back through the zone: it tries again.
        car->transform().localPosition = {-6.0f, 0.0f, 0.0f};
        eng.runFor(1.0);
        EXPECT_TRUE(overlay->activeSelf());
    }
}

}  // namespace
