// The whole map scene headless: reached from the menu (DRIVE, then play), the car driven
// into the gas station on the keyboard keys, stopped, and refuelled through the panel's
// pay button; and a map file that does not load.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "challenges/ChallengesManager.h"
#include "challenges/GasRefillMenu.h"
#include "challenges/MapTriggerPoints.h"
#include "challenges/MapFile.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scenes/BuildList.h"
#include "scenes/MapScene.h"
#include "scenes/MenuScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "support/TestStore.h"

namespace {

using challenges::MapTriggerPoints;

class MapDrive : public ::testing::Test {
protected:
    MapDrive() {
        eng.addModule(&input);
        eng.addModule(&audio);
        scenes::registerBuildList();
        state::runFirstStart(*store);
    }
    ~MapDrive() override {
        eng.shutdown();
        // Later tests in this program get the build list as the game registers it.
        scenes::registerBuildList();
    }

    engine::Scene& scene() { return *eng.scenes().active(); }
    void runUntil(const std::function<bool()>& done, double maxSeconds) {
        for (double t = 0; t < maxSeconds && !done(); t += 1.0 / 60.0) eng.frame(1.0f / 60.0f);
    }
    void click(engine::Object& o) {
        scene().system<engine::ui::UiSystem>().layout();
        const engine::Vec2 at = engine::ui::rectOf(o).screenRect().center();
        auto* canvas = scene().findComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        canvas->handlePointer(0, engine::TouchPhase::Began, at);
        canvas->handlePointer(0, engine::TouchPhase::Ended, at);
    }
    void clickNamed(const char* name) {
        engine::Object* o = scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        click(*o);
    }
    static void key(engine::Key k, bool down) { engine::InputModule::injectKey(k, down); }

    test_support::TestStore store{"mapdrive"};
    engine::InputModule input{engine::InputModule::Options{}};
    engine::AudioModule audio{engine::AudioModule::Options{}};
    engine::Engine eng;
};

// The options' CONTROLS page, then EDIT LAYOUT: MOUNTAIN CITY opens frozen with the layout
// editor over its HUD; EXIT goes back to the menu with the clock running again.
TEST_F(MapDrive, EditLayoutOpensTheMapFrozenUnderTheEditorAndExitReturns) {
    ASSERT_TRUE(eng.scenes().loadAsync(1));
    eng.runFor(2.0);
    ASSERT_EQ(eng.scenes().activeIndex(), 1);
    clickNamed(scenes::menunames::OptionsButton);
    eng.runFor(0.5);
    clickNamed("OptionsMenuControls");
    eng.runFor(0.5);
    clickNamed("ControlsMenuEditLayout");
    runUntil([&] { return eng.scenes().activeIndex() == 2; }, 20.0);
    ASSERT_EQ(eng.scenes().activeIndex(), 2);
    eng.runFor(0.5);
    ASSERT_NE(scene().find("Layout Editor"), nullptr);
    EXPECT_EQ(engine::Time::scale(), 0.0f) << "the map's frame is frozen";
    EXPECT_FALSE(store->hasKey(keys::HudEdit)) << "the request is used up";
    clickNamed("Exit Editor");
    runUntil([&] { return eng.scenes().activeIndex() == 1; }, 10.0);
    EXPECT_EQ(eng.scenes().activeIndex(), 1);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
}

TEST_F(MapDrive, FromTheMenuIntoTheGasStationAndRefuel) {
    store->setInt(keys::Car, 0);
    store->setFloat(keys::fuelCar(0), 3.0f);
    store->setFloat(keys::Coins, 5000.0f);
    ASSERT_TRUE(std::filesystem::exists(scenes::mountainCityPath()));
    ASSERT_TRUE(eng.scenes().loadAsync(1));
    eng.runFor(1.0);
    ASSERT_EQ(eng.scenes().activeIndex(), 1);
    eng.runFor(1.0);
    clickNamed(scenes::menunames::DriveButton);
    eng.runFor(1.0);
    clickNamed(scenes::menunames::PlayButton);
    runUntil([&] { return eng.scenes().activeIndex() == 2; }, 20.0);
    ASSERT_EQ(eng.scenes().activeIndex(), 2);
    eng.runFor(1.0);

    engine::Object* car = scene().findWithTag("Player");
    ASSERT_NE(car, nullptr) << "no player car in the map";
    MapTriggerPoints* gasZone = nullptr;
    for (auto* z : scene().findComponents<MapTriggerPoints>())
        if (z->itemType == MapTriggerPoints::ItemType::gas) gasZone = z;
    ASSERT_NE(gasZone, nullptr);
    auto* menu = scene().findComponent<challenges::GasRefillMenu>();
    ASSERT_NE(menu, nullptr);

    // Put the car 25 m out on the forecourt's open side, facing the pumps' zone.
    const engine::Vec3 zoneCentre = gasZone->transform().position();
    engine::Vec3 out = gasZone->transform().forward();
    out.y = 0.0f;
    out = glm::normalize(out);
    engine::Vec3 from = zoneCentre + out * 25.0f;
    engine::RaycastHit hit;
    ASSERT_TRUE(scene().system<engine::PhysicsWorld>().raycast(from + engine::Vec3(0, 50, 0), {0, -1, 0}, 100.0f, hit));
    from.y = hit.point.y + 0.4f;
    auto* body = car->getComponent<engine::RigidBody>();
    body->setPosition(from);
    body->setRotation(engine::math::lookRotation(-out, {0, 1, 0}));
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
    eng.runFor(1.0);

    // W at a walking pace until inside, then S to a standstill.
    bool wDown = false;
    runUntil(
        [&] {
            const bool want = store->getFloat(keys::CarSpeed) < 4.0f;
            if (want != wDown) key(engine::Key::W, wDown = want);
            return gasZone->isIn;
        },
        20.0);
    key(engine::Key::W, false);
    ASSERT_TRUE(gasZone->isIn) << "the car never reached the gas station";
    key(engine::Key::S, true);
    runUntil([&] { return store->getFloat(keys::CarSpeed) == 0.0f; }, 10.0);
    key(engine::Key::S, false);
    ASSERT_EQ(store->getFloat(keys::CarSpeed), 0.0f);
    ASSERT_TRUE(gasZone->isIn) << "stopped outside the zone";

    runUntil([&] { return menu->gasAnim->isOn(); }, 2.0);
    ASSERT_TRUE(menu->gasAnim->isOn()) << "the gas panel did not open";
    const float fuelAtOpen = store->getFloat(keys::fuelCar(0));
    EXPECT_LT(fuelAtOpen, 3.0f) << "driving burns fuel";
    const int price = menu->totalCost;
    EXPECT_EQ(price, int(std::nearbyint(1000.0f - 100.0f * fuelAtOpen)));
    eng.runFor(0.5);  // the panel slides in

    engine::Object* pay = menu->gasAnim->object().findChild("Pay");
    ASSERT_NE(pay, nullptr);
    click(*pay);
    EXPECT_FLOAT_EQ(store->getFloat(keys::Coins), 5000.0f - float(price));
    EXPECT_FLOAT_EQ(store->getFloat(keys::fuelCar(0)), 10.0f);
    eng.runFor(0.5);
    EXPECT_FLOAT_EQ(store->getFloat(keys::Coins), 5000.0f - float(price));
    // The dashboard took the full tank; the idling engine has burnt a trace since.
    EXPECT_GT(store->getFloat(keys::fuelCar(0)), 9.99f);
    EXPECT_EQ(store->getInt(keys::GasRefill), 0);
    EXPECT_EQ(store->getInt(keys::Fuel), 1);
    EXPECT_EQ(menu->gasFillValue->text, "Filling up...");
}

TEST_F(MapDrive, ABrokenMapLogsItsProblemsAndReturnsToTheMenu) {
    const std::string path = challengestest::writeMapFile(store.dir() / "maps", R"({"name": "BROKEN", "scene": 2,
        "terrain": {"origin": [0, 0], "size": [-5, 100], "cellSize": 4}, "roads": "none", "starts": []})");
    int menuBuilds = 0;
    engine::SceneManager::registerScene(1, "menu", [&](engine::Scene& s) {
        ++menuBuilds;
        s.createObject("Menu");
    });
    engine::SceneManager::registerScene(2, "MOUNTAIN CITY", [path](engine::Scene& s) { scenes::buildMapScene(s, 2, path); });
    engine::log::Capture logs;
    eng.scenes().loadAsync(2);
    eng.runFor(0.5);
    runUntil([&] { return eng.scenes().activeIndex() == 1; }, 5.0);
    EXPECT_EQ(eng.scenes().activeIndex(), 1);
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_TRUE(logs.contains("size")) << "the loader's message about the terrain size is logged";
    EXPECT_TRUE(logs.contains("did not load"));
}

TEST_F(MapDrive, AMissingOrGarbledMapFileAlsoReturnsToTheMenu) {
    const std::string garbled = challengestest::writeMapFile(store.dir() / "maps", "{\"name\": \"CUT", "cut.json");
    for (const std::string& path : {(store.dir() / "maps" / "nowhere.json").string(), garbled}) {
        SCOPED_TRACE(path);
        engine::SceneManager::registerScene(1, "menu", [](engine::Scene& s) { s.createObject("Menu"); });
        engine::SceneManager::registerScene(2, "MOUNTAIN CITY", [path](engine::Scene& s) { scenes::buildMapScene(s, 2, path); });
        engine::log::Capture logs;
        eng.scenes().loadAsync(2);
        runUntil([&] { return eng.scenes().activeIndex() == 2; }, 5.0);
        runUntil([&] { return eng.scenes().activeIndex() == 1; }, 5.0);
        EXPECT_EQ(eng.scenes().activeIndex(), 1);
        EXPECT_TRUE(logs.contains("did not load"));
    }
}

}  // namespace
