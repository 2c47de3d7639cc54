// MOUNTAIN CITY as the game assembles it, started under each challenge code: where the car
// starts, which activity objects are on, and whether the zones and the traffic group are;
// and the run among traffic offered only where traffic drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "challenges/ChallengeNames.h"
#include "challenges/ChallengesManager.h"
#include "challenges/MapTriggerPoints.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "state/TrafficDensity.h"
#include "support/HeadlessGame.h"
#include "support/TestStore.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/TrafficTags.h"

namespace {

using challenges::ChallengesManager;

// One row of the table at the suite's end: the challenge code put in the store, and what the built
// map must then show. With traffic false the traffic group must not be found at all; with zones
// false not a single trigger zone may be on.
struct CodeCase {
    int code;
    const char* start;  // start point object the car must stand on
    bool traffic;
    bool zones;
};

// Each code gets its own store, engine and scene. The fixture owns the modules and hands the
// engine only their addresses, so they are declared before the engine and outlive it when the
// members are destroyed in reverse order.
class MountainCityUnder : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override {
        // A skip here leaves SetUp and the test body unrun, but TearDown still follows, so
        // shutdown must also work on an engine with no modules and no scene.
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        eng.addModule(&input);
        eng.addModule(&audio);
        state::runFirstStart(*store);
        // Written after the first start, so nothing that one stores can replace it, and before the
        // map is built, because the store is the only way the code reaches the scene.
        store->setInt(keys::ChallengeType, GetParam().code);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        // The engine takes ownership of the scene; the fixture keeps a plain pointer that is good
        // only until shutdown.
        scene = &eng.scenes().setActive(std::move(s));
        // The checks look at the scene after three frames of running, not at the freshly built
        // objects. The manager is looked up after that and may be null, which the test using it
        // asserts first.
        eng.runFrames(3);
        cm = scene->findComponent<ChallengesManager>(true);
    }
    void TearDown() override { eng.shutdown(); }

    test_support::TestStore store{"mapcodes"};
    engine::InputModule input{engine::InputModule::Options{}};
    engine::AudioModule audio{engine::AudioModule::Options{}};
    engine::Engine eng;
    engine::Scene* scene = nullptr;
    ChallengesManager* cm = nullptr;
};

// True only if the list has entries and each one exists and is on. An empty list gives false, so a
// map that lost its drag strip fails under the drag code instead of passing with nothing to check.
// A false result means at least one entry is off, not that all are.
bool allOn(const ChallengesManager::Objects& list) {
    for (const auto& o : list)
        if (!o || !o->activeSelf()) return false;
    return !list.empty();
}
// One live entry is enough; missing entries are passed over and an empty list gives false. The
// race needs this looser test because it shows one checkpoint at a time, so allOn would be false
// even while the race runs.
bool anyOn(const ChallengesManager::Objects& list) {
    for (const auto& o : list)
        if (o && o->activeSelf()) return true;
    return false;
}

TEST_P(MountainCityUnder, StartsTheCarAndSwitchesTheObjectsOfTheCode) {
    const CodeCase c = GetParam();
    ASSERT_NE(cm, nullptr);
    engine::Object* car = scene->findWithTag("Player");
    engine::Object* start = scene->find(c.start);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(start, nullptr) << c.start;
    // Only x and z are compared, so the height at which the car rests over its start point does
    // not matter. An offset of (0.6, 2, 0.6) has a ground distance of about 0.85 and passes.
    const engine::Vec3 d = car->transform().position() - start->transform().position();
    EXPECT_LT(std::hypot(d.x, d.z), 1.0f) << "the car is not at " << c.start;

    engine::Object* traffic = scene->find(scenes::mapnames::Traffic);
    EXPECT_EQ(traffic != nullptr, c.traffic);
    int zonesOn = 0;
    // Each flag adds 0 or 1, so the sum counts the zones that are on. Free driving needs at least
    // one, while every other code needs exactly none.
    for (auto* z : scene->findComponents<challenges::MapTriggerPoints>(true)) zonesOn += z->object().activeSelf();
    EXPECT_EQ(zonesOn > 0, c.zones);

    // These flags must be true under every code: they tell what the map has to offer, not which
    // run is on.
    EXPECT_TRUE(cm->hasRace && cm->hasDragRace && cm->hasParking) << "the map carries every activity";
    EXPECT_EQ(anyOn(cm->race), c.code == challenges::codes::Race);
    if (c.code == challenges::codes::Race) {
        // The race shows only the checkpoint to drive through next: the first.
        EXPECT_TRUE(scene->find("Checkpoint Race"));
        EXPECT_TRUE(scene->find("Checkpoint 0"));
        EXPECT_FALSE(scene->find("Checkpoint 1"));
    }
    EXPECT_EQ(allOn(cm->dragRace), c.code == challenges::codes::DragRace);
    EXPECT_EQ(allOn(cm->parkingChallenge), c.code == challenges::codes::Parking);
    // Two codes share this HUD, so its presence shows the kind of run but not which of the two it
    // is; the fuel runs below are the same.
    const bool distanceRun = c.code == challenges::codes::DistanceTimed || c.code == challenges::codes::DistanceNoCarHit;
    EXPECT_EQ(scene->find("Distance Challenge") != nullptr, distanceRun) << "the distance runs' HUD";
    const bool fuelRun = c.code == challenges::codes::LowCons || c.code == challenges::codes::HighCons;
    EXPECT_EQ(scene->find("Consumption Challenge") != nullptr, fuelRun) << "the fuel runs' HUD";
    EXPECT_EQ(store->getInt(keys::Drive), 1);
}

// A run is called by one name: its HUD's end panel says what the zone menu's button said.
TEST_P(MountainCityUnder, TheRunIsCalledAsTheZoneMenuCalledIt) {
    const int code = GetParam().code;
    if (code == challenges::codes::FreeDrive) GTEST_SKIP() << "no run";
    const std::string name(challenges::challengeName(code));
    // Indexed by the code itself, so the order must follow the codes: 3 and 4 share the
    // consumption HUD, 5 and 6 the distance HUD, and 7 is the last entry. A new code needs its own
    // entry, or the lookup reads past the end.
    const char* hudOf[] = {"", "Checkpoint Race", "Drag Race", "Consumption Challenge", "Consumption Challenge",
                           "Distance Challenge", "Distance Challenge", "Parking Challenge"};
    engine::Object* hud = scene->find(hudOf[code]);
    ASSERT_NE(hud, nullptr);
    engine::Object* title = hud->findChild("Run End/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<engine::ui::Text>()->text, name);
    // The comparison relies on the numeric order of the codes: those above DistanceNoCarHit are
    // checked by their HUD title only. The menu's button object itself bears the run's name, so
    // find both locates it and proves that it is offered.
    if (code <= challenges::codes::DistanceNoCarHit) {
        engine::Object* button = scene->find(name);
        ASSERT_NE(button, nullptr) << "the zone menu offers " << name;
        auto* label = button->getComponentInChildren<engine::ui::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, name);
    }
}

// Every row runs through both tests above. Only code 0 has zones, and codes 2 and 7 have no
// traffic. Codes 3 to 6 expect StartNormal because the fixture stores a code but never picks a
// zone to start from.
INSTANTIATE_TEST_SUITE_P(Codes, MountainCityUnder,
                         ::testing::Values(CodeCase{0, "StartNormal", true, true},
                                           CodeCase{1, "StartRace", true, false},
                                           CodeCase{2, "StartDrag", false, false},
                                           CodeCase{3, "StartNormal", true, false},
                                           CodeCase{4, "StartNormal", true, false},
                                           CodeCase{5, "StartNormal", true, false},
                                           CodeCase{6, "StartNormal", true, false},
                                           CodeCase{7, "StartParking", false, false}));

// The traffic as the map scene assembles it: the spawner with the map's pool, models and
// rate feeding the challenge manager's "AI" object, the job driving that spawner's cars,
// the traffic's layer rules, and the gateways placed after the player's car spawner in the
// scene's order so they wake to find the car.
TEST(MountainCityTraffic, SpawnerJobAndGatewaysAreAssembledAfterTheCar) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::HeadlessGame game{"maptraffic"};
    engine::Engine& eng = game.eng;
    test_support::TestStore& store = game.store;
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));

    // Gives the position among the scene's roots, or -1 if there is none of that name. It reads
    // the local pointer by reference, so it may be called only before the scene is moved into the
    // engine below.
    auto rootIndex = [&](const char* name) {
        const auto& roots = s->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i]->name == name) return int(i);
        return -1;
    };
    const int carSpawner = rootIndex(scenes::mapnames::Spawner);
    // Must come before the comparisons: with the car spawner missing its index would be -1, and
    // any root at 0 or later would seem to come after it. A missing gateway group gives -1 itself
    // and fails its own check.
    ASSERT_GE(carSpawner, 0);
    EXPECT_GT(rootIndex("Gateways"), carSpawner);
    EXPECT_GT(rootIndex(scenes::mapnames::TrafficSpawner), carSpawner);
    EXPECT_GT(rootIndex(scenes::mapnames::TrafficJob), carSpawner);
    // The traffic group only has to exist; its place in the order is left free.
    EXPECT_GE(rootIndex(scenes::mapnames::Traffic), 0);

    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    eng.runFrames(3);
    auto* spawner = scene.findComponent<traffic::ESSpawnManager>(true);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->object().name, scenes::mapnames::TrafficSpawner);
    EXPECT_EQ(spawner->object().parent(), nullptr);
    EXPECT_EQ(spawner->vehicles.size(), 9u);
    EXPECT_EQ(spawner->MaxAllowedVehicles, 24);
    EXPECT_EQ(spawner->_spawntype, traffic::SpawnType::ManuallyGenerated);
    EXPECT_FLOAT_EQ(spawner->SpawnRate, 0.19f);
    auto* cm = scene.findComponent<ChallengesManager>(true);
    ASSERT_NE(cm, nullptr);
    ASSERT_TRUE(spawner->Pvehicles);
    // Compares the objects themselves, since an equal name would not prove that the cars land
    // under the very object the manager switches.
    EXPECT_EQ(spawner->Pvehicles.get(), cm->AIcars.get());
    EXPECT_EQ(spawner->Pvehicles->name, "AI");
    EXPECT_EQ(spawner->Pvehicles->parent(), nullptr);

    auto* job = scene.findComponent<traffic::ES_AI_Multi_thread>(true);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->object().name, scenes::mapnames::TrafficJob);
    // The job must hold this same spawner, or it would drive another pool than the one being
    // filled.
    EXPECT_EQ(job->spawnmanager.get(), spawner);

    auto& physics = scene.system<engine::PhysicsWorld>();
    // Sensors must ignore each other yet still meet obstacles, so both halves of the rule are
    // checked.
    EXPECT_FALSE(physics.layersCollide(traffic::layers::Sensor, traffic::layers::Sensor));
    EXPECT_TRUE(physics.layersCollide(traffic::layers::Sensor, traffic::layers::Obstacle));

    const auto gates = scene.findComponents<traffic::ESGateWaySpawnSetup>(true);
    EXPECT_EQ(gates.size(), 15u);
    for (const auto* g : gates) EXPECT_TRUE(g->TargetNode) << "every shipped gateway has its node";
    eng.shutdown();
}

// Moving traffic in free driving: cars come in from the gateways at the town's edges and
// on the mountain road, and within a minute the town's streets carry cars that drive.
TEST(MountainCityTraffic, CarsFromTheGatewaysDriveIntoTown) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::HeadlessGame game{"maptrafficrun"};
    engine::Engine& eng = game.eng;
    test_support::TestStore& store = game.store;
    // Seeded before the map is built, so that random draws during building and spawning start from
    // the same point on every run.
    engine::Random::seed(3);
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    auto* spawner = scene.findComponent<traffic::ESSpawnManager>(true);
    ASSERT_NE(spawner, nullptr);
    eng.runFor(45.0);

    // Remembers each car with its place at this moment, to be compared with its place five seconds
    // later.
    std::vector<std::pair<traffic::ESVehicleAI*, engine::Vec3>> driving;
    int inTown = 0;
    for (traffic::ESVehicleAI* ai : spawner->poolCars()) {
        // The pool also holds cars that are not on the road; they are left out of both counts.
        if (!ai->object().activeInHierarchy()) continue;
        const engine::Vec3 p = ai->object().transform().position();
        driving.emplace_back(ai, p);
        // The town is taken as a box around the origin, 205 to each side in x and 165 in z: a car
        // at (-44, -2) counts, one at (230, 0) does not.
        inTown += std::abs(p.x) < 205.0f && std::abs(p.z) < 165.0f;
    }
    EXPECT_GE(spawner->placed(), 12);
    EXPECT_GE(driving.size(), 12u) << "the pool of 24 is mostly on the road";
    EXPECT_GE(inTown, 3) << "cars reached the town's streets";
    eng.runFor(5.0);
    int moved = 0;
    for (const auto& [ai, was] : driving)
        moved += ai->object().activeInHierarchy() && glm::length(ai->object().transform().position() - was) > 10.0f;
    // Whole-number division rounds down, so of 13 cars 6 must have moved. A car counts if it is
    // still active and over 10 m from its noted place in a straight line; one taken off the road
    // counts as not moved.
    EXPECT_GE(moved, int(driving.size()) / 2) << "most of them drive on";
    eng.shutdown();
}

// The run among traffic pays a bonus for missing the traffic: a map offers it only where its
// spawner will place traffic, so never with the density option at OFF, and then hides its
// button.
struct DensityCase {
    // The option as the player would store it, and whether both the manager's flag and the button
    // must then offer the run.
    state::TrafficDensity density;
    bool offered;
};

// Empty on purpose: the test sets up its own store and engine, here without input or audio
// modules.
class MountainCityCleanRun : public ::testing::TestWithParam<DensityCase> {};

TEST_P(MountainCityCleanRun, IsOfferedOnlyWhereTrafficDrives) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::TestStore store{"mapnohit"};
    engine::Engine eng;
    state::runFirstStart(*store);
    // Stored after the first start and before the build, so the map is assembled with this density
    // and not with a default.
    state::storeTrafficDensity(GetParam().density);
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    eng.runFrames(2);
    auto* cm = scene.findComponent<ChallengesManager>(true);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->hasDistanceNoCarHit, GetParam().offered);
    EXPECT_TRUE(cm->hasDistanceTimed) << "the timed run needs no traffic";
    // The button must exist at every density, since it is hidden and not removed; the assert also
    // guards the access below.
    ASSERT_TRUE(cm->challenges[5]);
    EXPECT_EQ(cm->challenges[5]->activeSelf(), GetParam().offered) << "the CLEAN DISTANCE button";
    eng.shutdown();
}

// The labels become part of the test names, so googletest needs them to be unique and made of
// letters, digits or underscores; a label with a space in it would be rejected.
INSTANTIATE_TEST_SUITE_P(Densities, MountainCityCleanRun,
                         ::testing::Values(DensityCase{state::TrafficDensity::Off, false},
                                           DensityCase{state::TrafficDensity::Low, true},
                                           DensityCase{state::TrafficDensity::Normal, true}),
                         [](const auto& p) { return std::string(state::trafficDensityLabel(p.param.density)); });


}  // namespace
