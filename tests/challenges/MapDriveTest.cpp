// The whole map scene headless: reached from the menu (DRIVE, then play), the car driven
// into the gas station on the keyboard keys, stopped, and refuelled through the panel's
// pay button; and a map file that does not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <filesystem>
#include <memory>

#include "challenges/ChallengeNames.h"
#include "challenges/ChallengesManager.h"
#include "challenges/ConsumptionChallenge.h"
#include "challenges/DragRaceChallenge.h"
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
#include "scenes/maps/MapData.h"
#include "scenes/MenuScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "support/TestStore.h"
#include "support/TiltDriver.h"

namespace {

using challenges::ChallengesManager;
using challenges::MapTriggerPoints;
namespace codes = challenges::codes;

// Runs the registered scenes by index: 0 is the intro, 1 the menu, 2 the map. The engine is
// declared after the store and the modules it points to, and is shut down in the destructor while
// they still exist.
class MapDrive : public ::testing::Test {
protected:
    MapDrive() {
        eng.addModule(&input);
        eng.addModule(&audio);
        // Needed before any loadAsync, which names scenes only by their index in this list.
        scenes::registerBuildList();
        state::runFirstStart(*store);
    }
    ~MapDrive() override {
        eng.shutdown();
        // Later tests in this program get the build list as the game registers it.
        scenes::registerBuildList();
    }

    // Looks the active scene up anew on each call, because a load replaces it; objects and
    // components kept from before a load must not be used after it. A scene must already be
    // active, as the pointer is not checked.
    engine::Scene& scene() { return *eng.scenes().active(); }
    // Tests the condition before each frame, so no frame runs if it already holds. It returns
    // nothing: callers check the condition again to tell success from running out of time. The
    // limit counts its own steps of 1/60 s, so it ends even while the game clock is frozen.
    void runUntil(const std::function<bool()>& done, double maxSeconds) {
        for (double t = 0; t < maxSeconds && !done(); t += 1.0 / 60.0) eng.frame(1.0f / 60.0f);
    }
    void click(engine::Object& o) {
        // Rectangles are laid out first, so the press lands where the object is now and not where
        // it was before a panel opened or moved.
        scene().system<engine::ui::UiSystem>().layout();
        const engine::Vec2 at = engine::ui::rectOf(o).screenRect().center();
        auto* canvas = scene().findComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        // Press and release go through the canvas at one point with no frame between, the way a
        // tap arrives, instead of calling the button directly.
        canvas->handlePointer(0, engine::TouchPhase::Began, at);
        canvas->handlePointer(0, engine::TouchPhase::Ended, at);
    }
    void clickNamed(const char* name) {
        engine::Object* o = scene().find(name);
        // An assert in a helper leaves only the helper: the test is marked failed but goes on with
        // its next line.
        ASSERT_NE(o, nullptr) << name;
        click(*o);
    }
    // Each press needs its own release; the tests send both.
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
    // Frames still run at scale 0, which is why the EXIT click below can be handled while the map
    // stands still.
    EXPECT_EQ(engine::Time::scale(), 0.0f) << "the map's frame is frozen";
    EXPECT_FALSE(store->hasKey(keys::HudEdit)) << "the request is used up";
    clickNamed("Exit Editor");
    runUntil([&] { return eng.scenes().activeIndex() == 1; }, 10.0);
    EXPECT_EQ(eng.scenes().activeIndex(), 1);
    // The scale is shared by all scenes, so a leftover 0 would freeze the menu too.
    EXPECT_EQ(engine::Time::scale(), 1.0f);
}

TEST_F(MapDrive, FromTheMenuIntoTheGasStationAndRefuel) {
    // Stored before the menu loads: car 0 with 3 units in a tank that holds 10, and more coins
    // than the fill of about 700 costs.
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
    // The zone's forward is flattened and normalised again, so 25 m is measured along the ground
    // even if the zone is tilted. Its reverse later turns the car towards the pumps.
    engine::Vec3 out = gasZone->transform().forward();
    out.y = 0.0f;
    out = glm::normalize(out);
    engine::Vec3 from = zoneCentre + out * 25.0f;
    engine::RaycastHit hit;
    // Finds the ground under the chosen spot with a ray from 50 m above it to 50 m below. Without
    // that the car could start inside the slope or fall from a height; it is set 0.4 m above the
    // hit and gets a second to settle.
    ASSERT_TRUE(scene().system<engine::PhysicsWorld>().raycast(from + engine::Vec3(0, 50, 0), {0, -1, 0}, 100.0f, hit));
    from.y = hit.point.y + 0.4f;
    auto* body = car->getComponent<engine::RigidBody>();
    body->setPosition(from);
    body->setRotation(engine::math::lookRotation(-out, {0, 1, 0}));
    // Clears the motion the car had at its old place, which would otherwise carry on from the new
    // one.
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
    eng.runFor(1.0);

    // W at a walking pace until inside, then S to a standstill.
    bool wDown = false;
    runUntil(
        [&] {
            // The condition doubles as the driver: it runs before every frame, holds W below a
            // speed of 4 and lets go at or above it. The key is sent only when the wish changes,
            // and wDown is updated inside that same call.
            const bool want = store->getFloat(keys::CarSpeed) < 4.0f;
            if (want != wDown) key(engine::Key::W, wDown = want);
            return gasZone->isIn;
        },
        20.0);
    // The loop may end with W still held, so it is let go before the brake is pressed.
    key(engine::Key::W, false);
    ASSERT_TRUE(gasZone->isIn) << "the car never reached the gas station";
    key(engine::Key::S, true);
    runUntil([&] { return store->getFloat(keys::CarSpeed) == 0.0f; }, 10.0);
    key(engine::Key::S, false);
    ASSERT_EQ(store->getFloat(keys::CarSpeed), 0.0f);
    // Being inside at walking pace is not enough: the car must also come to rest before it rolls
    // out of the far side.
    ASSERT_TRUE(gasZone->isIn) << "stopped outside the zone";

    runUntil([&] { return menu->gasAnim->isOn(); }, 2.0);
    ASSERT_TRUE(menu->gasAnim->isOn()) << "the gas panel did not open";
    // Read before paying, because the price depends on what was left in the tank when the panel
    // opened.
    const float fuelAtOpen = store->getFloat(keys::fuelCar(0));
    EXPECT_LT(fuelAtOpen, 3.0f) << "driving burns fuel";
    const int price = menu->totalCost;
    // Each missing unit costs 100 coins, rounded to a whole coin: with 2.947 left the price is
    // 1000 - 294.7 = 705.3, so 705.
    EXPECT_EQ(price, int(std::nearbyint(1000.0f - 100.0f * fuelAtOpen)));
    eng.runFor(0.5);  // the panel slides in

    engine::Object* pay = menu->gasAnim->object().findChild("Pay");
    ASSERT_NE(pay, nullptr);
    click(*pay);
    // Checked with no frame in between: the click itself must take the coins and store the full
    // tank.
    EXPECT_FLOAT_EQ(store->getFloat(keys::Coins), 5000.0f - float(price));
    EXPECT_FLOAT_EQ(store->getFloat(keys::fuelCar(0)), 10.0f);
    eng.runFor(0.5);
    // The same balance half a second later shows that the refill is charged once and not on every
    // frame.
    EXPECT_FLOAT_EQ(store->getFloat(keys::Coins), 5000.0f - float(price));
    // The dashboard took the full tank; the idling engine has burnt a trace since.
    EXPECT_GT(store->getFloat(keys::fuelCar(0)), 9.99f);
    EXPECT_EQ(store->getInt(keys::GasRefill), 0);
    EXPECT_EQ(store->getInt(keys::Fuel), 1);
    EXPECT_EQ(menu->gasFillValue->text, "Filling up...");
}

// A new player's first minutes, through the real screens: the intro, the menu's DRIVE and
// PLAY, a short drive to the challenge zone nearest the start (a right turn away), a stop
// there, DRAG RACE and START, and the race flat out from GO. The first end panel comes
// well within two minutes of game time.
TEST_F(MapDrive, AFirstLaunchReachesAChallengesEndPanelWithinTwoMinutes) {
    store->setInt(keys::TrafficDensity, 0);  // the drive to the zone does not wait for traffic
    store->setInt(keys::Steering, 2);        // steered through the tilt input, as a phone is
    int frames = 0;
    // Every frame of this test must go through here, or the time measured at the end comes out
    // short. That is why the plain waits use until with a condition that is never true instead of
    // runFor.
    auto step = [&] {
        eng.frame(1.0f / 60.0f);
        ++frames;
    };
    // Unlike runUntil it reports the result, calling the condition once more after the loop. A
    // wait of 0.5 s is 30 steps.
    auto until = [&](const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 60.0) && !done(); ++i) step();
        return done();
    };
    ASSERT_TRUE(eng.scenes().loadAsync(0));
    ASSERT_TRUE(until([&] { return eng.scenes().activeIndex() == 1; }, 30.0)) << "the intro leads to the menu";
    until([] { return false; }, 1.0);
    clickNamed(scenes::menunames::DriveButton);
    until([] { return false; }, 1.0);
    clickNamed(scenes::menunames::PlayButton);
    ASSERT_TRUE(until([&] { return eng.scenes().activeIndex() == 2; }, 20.0));
    until([] { return false; }, 0.5);

    // East along the avenue, right into Street -40, and stop in the zone 40 m down it.
    engine::Object* car = scene().findWithTag("Player");
    ASSERT_NE(car, nullptr);
    auto* cm = scene().findComponent<ChallengesManager>(true);
    ASSERT_NE(cm, nullptr);
    // Points on the ground plane, so the second number is the world's z.
    const engine::Vec2 route[] = {{-44.0f, -1.75f}, {-41.9f, -40.0f}};
    int leg = 0;
    test_support::TiltDriver driver;
    const bool stopped = until(
        [&] {
            const engine::Vec3 p = car->transform().position();
            const engine::Vec2 to = route[leg] - engine::Vec2(p.x, p.z);
            // The first leg ends 6 m short of the corner to leave room for the turn. The direction
            // was worked out before the switch, so the new leg is steered from the next frame on.
            if (leg == 0 && glm::length(to) < 6.0f) leg = 1;
            driver.steerTowards(*car, to, 2.0f);
            // Speed 6 on the avenue, then 5 in the street until 8 m from the point, then 0: at 12
            // m the car still aims for 5, at 7 m it is stopping.
            const float target = leg == 0 ? 6.0f : (glm::length(to) > 8.0f ? 5.0f : 0.0f);
            driver.holdSpeed(engine::prefs().getFloat(keys::CarSpeed), target, 0.5f, 2.0f);
            return cm->challengeMenu->isOn();
        },
        60.0);
    // Comes before the check, so the controls are let go even if the menu never opened.
    driver.release();
    ASSERT_TRUE(stopped) << "the zone's menu opened";
    until([] { return false; }, 0.5);
    clickNamed(std::string(challenges::challengeName(codes::DragRace)).c_str());
    until([] { return false; }, 0.3);
    // The last use of this manager: the click reloads the map, after which it and the car belong
    // to the old scene.
    click(*cm->goBtn);

    // The map reloads with the race; W down from GO to the end panel.
    auto* race = static_cast<challenges::DragRaceChallenge*>(nullptr);
    // The map has index 2 both before and after the reload, so the index alone would hold at once
    // in the old scene. The active race component is the sign that the new one is up.
    ASSERT_TRUE(until(
        [&] {
            if (eng.scenes().activeIndex() != 2 || !scene().findComponent<challenges::DragRaceChallenge>(false)) return false;
            race = scene().findComponent<challenges::DragRaceChallenge>(false);
            return true;
        },
        10.0));
    ASSERT_TRUE(until([&] { return race->raceStart; }, 15.0)) << "the countdown ran to GO";
    key(engine::Key::W, true);
    const bool ended = until([&] { return race->dragAnim && race->dragAnim->isOn(); }, 60.0);
    key(engine::Key::W, false);
    ASSERT_TRUE(ended) << "the race's end panel came";
    const double seconds = frames / 60.0;
    std::printf("first end panel after %.1f s of game time\n", seconds);
    EXPECT_LT(seconds, 120.0);
    // Time scale and volume are shared by the whole program and outlive this engine, so both go
    // back to normal for the tests that follow.
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
}

// START in a challenge zone keeps the car by it: the fuel and distance runs begin at the
// zone's own start point, whichever of the map's challenge zones the run was picked in.
TEST_F(MapDrive, AFuelRunStartsByTheZoneItWasPickedIn) {
    store->setInt(keys::TrafficDensity, 0);
    const auto map = maps::loadMap(scenes::mountainCityPath());
    ASSERT_TRUE(map);
    int zoneNumber = 0;
    for (const maps::ZoneData& z : map->zones) {
        if (z.kind != maps::ZoneData::Kind::Challenge) continue;
        // Only challenge zones are counted, from 1, to match the zone numbers on the trigger
        // components: in the order gas, challenge, challenge the last two are 1 and 2.
        ++zoneNumber;
        SCOPED_TRACE(zoneNumber);
        ASSERT_TRUE(z.start);
        // The round before left the fuel run's code in the store; without this reset the map would
        // load into that run, where the zones are off.
        store->setInt(keys::ChallengeType, 0);
        ASSERT_TRUE(eng.scenes().loadAsync(2));
        ASSERT_TRUE([&] {
            for (int i = 0; i < 60 * 20 && eng.scenes().activeIndex() != 2; ++i) eng.frame(1.0f / 60.0f);
            return eng.scenes().activeIndex() == 2;
        }());
        eng.runFor(0.5);
        MapTriggerPoints* zone = nullptr;
        for (auto* t : scene().findComponents<MapTriggerPoints>())
            if (t->zoneNumber == zoneNumber) zone = t;
        ASSERT_NE(zone, nullptr);
        // Sets the car straight into the zone, a little above its centre, so the menu opens
        // without a drive.
        scene().findWithTag("Player")->getComponent<engine::RigidBody>()->setPosition(zone->transform().position() +
                                                                                        engine::Vec3(0.0f, 0.6f, 0.0f));
        auto* cm = scene().findComponent<ChallengesManager>(true);
        runUntil([&] { return cm->challengeMenu->isOn(); }, 5.0);
        ASSERT_TRUE(cm->challengeMenu->isOn());
        eng.runFor(0.5);
        clickNamed(std::string(challenges::challengeName(codes::LowCons)).c_str());
        eng.runFor(0.2);
        click(*cm->goBtn);
        // As the scene index stays 2 over the reload, the active run component shows that the new
        // scene has come.
        runUntil([&] { return scene().findComponent<challenges::ConsumptionChallenge>(false) != nullptr; }, 10.0);
        ASSERT_EQ(store->getInt(keys::ChallengeType), codes::LowCons);
        eng.runFor(0.2);
        // The player is looked up again because the reload built a new car. The distance is taken
        // on the ground plane, with 1.5 m allowed.
        const engine::Vec3 at = scene().findWithTag("Player")->transform().position();
        EXPECT_LT(glm::distance(engine::Vec2(at.x, at.z), z.start->position), 1.5f) << "the run starts by its zone";
    }
    engine::Time::setScale(1.0f);
}

TEST_F(MapDrive, ABrokenMapLogsItsProblemsAndReturnsToTheMenu) {
    // Well-formed JSON with a negative terrain size, so it parses and is turned down by the
    // loader's own checks, unlike the cut-off file in the next test.
    const std::string path = challengestest::writeMapFile(store.dir() / "maps", R"({"name": "BROKEN", "scene": 2,
        "terrain": {"origin": [0, 0], "size": [-5, 100], "cellSize": 4}, "roads": "none", "starts": []})");
    int menuBuilds = 0;
    // A bare menu takes the place of the real one and counts how often it is built; the fixture's
    // destructor puts the real list back.
    engine::SceneManager::registerScene(1, "menu", [&](engine::Scene& s) {
        ++menuBuilds;
        s.createObject("Menu");
    });
    // The path is captured by copy because the builder runs later, during the load.
    engine::SceneManager::registerScene(2, "MOUNTAIN CITY", [path](engine::Scene& s) { scenes::buildMapScene(s, 2, path); });
    engine::log::Capture logs;
    eng.scenes().loadAsync(2);
    eng.runFor(0.5);
    runUntil([&] { return eng.scenes().activeIndex() == 1; }, 5.0);
    EXPECT_EQ(eng.scenes().activeIndex(), 1);
    // Exactly one build: the failed map must go back once and not keep asking for the menu.
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_TRUE(logs.contains("size")) << "the loader's message about the terrain size is logged";
    EXPECT_TRUE(logs.contains("did not load"));
}

TEST_F(MapDrive, AMissingOrGarbledMapFileAlsoReturnsToTheMenu) {
    const std::string garbled = challengestest::writeMapFile(store.dir() / "maps", "{\"name\": \"CUT", "cut.json");
    // Two failures with one outcome: a path with no file behind it, and a file whose JSON breaks
    // off in the middle of a string.
    for (const std::string& path : {(store.dir() / "maps" / "nowhere.json").string(), garbled}) {
        SCOPED_TRACE(path);
        engine::SceneManager::registerScene(1, "menu", [](engine::Scene& s) { s.createObject("Menu"); });
        engine::SceneManager::registerScene(2, "MOUNTAIN CITY", [path](engine::Scene& s) { scenes::buildMapScene(s, 2, path); });
        // A fresh capture for each file, so the message from the first cannot satisfy the check
        // for the second.
        engine::log::Capture logs;
        eng.scenes().loadAsync(2);
        // The second round starts with the menu already active, so waiting for index 1 alone would
        // end before the map was tried. Waiting for 2 first makes the return a real one.
        runUntil([&] { return eng.scenes().activeIndex() == 2; }, 5.0);
        runUntil([&] { return eng.scenes().activeIndex() == 1; }, 5.0);
        EXPECT_EQ(eng.scenes().activeIndex(), 1);
        EXPECT_TRUE(logs.contains("did not load"));
    }
}

}  // namespace
