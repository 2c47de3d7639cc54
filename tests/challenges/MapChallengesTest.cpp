// MOUNTAIN CITY as the game assembles it, started under each challenge code: where the car
// starts, which activity objects are on, and whether the zones and the traffic group are;
// and the run among traffic offered only where traffic drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "challenges/ChallengesManager.h"
#include "challenges/MapTriggerPoints.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "state/TrafficDensity.h"
#include "traffic/ESSpawnManager.h"
#include "support/TestStore.h"

namespace {

using challenges::ChallengesManager;

struct CodeCase {
    int code;
    const char* start;  // start point object the car must stand on
    bool traffic;
    bool zones;
};

class MountainCityUnder : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        eng.addModule(&input);
        eng.addModule(&audio);
        state::runFirstStart(*store);
        store->setInt(keys::ChallengeType, GetParam().code);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        scene = &eng.scenes().setActive(std::move(s));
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

bool allOn(const ChallengesManager::Objects& list) {
    for (const auto& o : list)
        if (!o || !o->activeSelf()) return false;
    return !list.empty();
}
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
    const engine::Vec3 d = car->transform().position() - start->transform().position();
    EXPECT_LT(std::hypot(d.x, d.z), 1.0f) << "the car is not at " << c.start;

    engine::Object* traffic = scene->find(scenes::mapnames::Traffic);
    EXPECT_EQ(traffic != nullptr, c.traffic);
    int zonesOn = 0;
    for (auto* z : scene->findComponents<challenges::MapTriggerPoints>(true)) zonesOn += z->object().activeSelf();
    EXPECT_EQ(zonesOn > 0, c.zones);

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
    // The run among traffic runs only where the map has traffic (below).
    const bool distanceRun = c.code == challenges::codes::DistanceTimed ||
                             (c.code == challenges::codes::DistanceNoCarHit && cm->hasDistanceNoCarHit);
    EXPECT_EQ(scene->find("Distance Challenge") != nullptr, distanceRun) << "the distance runs' HUD";
    const bool fuelRun = c.code == challenges::codes::LowCons || c.code == challenges::codes::HighCons;
    EXPECT_EQ(scene->find("Consumption Challenge") != nullptr, fuelRun) << "the fuel runs' HUD";
    EXPECT_EQ(store->getInt(keys::Drive), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, MountainCityUnder,
                         ::testing::Values(CodeCase{0, "StartNormal", true, true},
                                           CodeCase{1, "StartRace", true, false},
                                           CodeCase{2, "StartDrag", true, false},
                                           CodeCase{3, "StartNormal", true, false},
                                           CodeCase{5, "StartNormal", true, false},
                                           CodeCase{6, "StartNormal", true, false},
                                           CodeCase{7, "StartParking", false, false}));

// The run among traffic pays a bonus for missing the traffic: a map offers it only when a
// spawner will place traffic, never with the density option at OFF, and then hides its button.
class MountainCityTraffic : public ::testing::TestWithParam<state::TrafficDensity> {};

TEST_P(MountainCityTraffic, OffersTheCleanRunOnlyWhereTrafficDrives) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::TestStore store{"mapnohit"};
    engine::Engine eng;
    state::runFirstStart(*store);
    state::storeTrafficDensity(GetParam());
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    eng.runFrames(2);
    auto* cm = scene.findComponent<ChallengesManager>(true);
    ASSERT_NE(cm, nullptr);
    bool spawnerWithCars = false;
    for (auto* spawner : scene.findComponents<traffic::ESSpawnManager>(true))
        spawnerWithCars = spawnerWithCars || (!spawner->vehicles.empty() && spawner->MaxAllowedVehicles > 0);
    const bool traffic = spawnerWithCars && GetParam() != state::TrafficDensity::Off;
    EXPECT_EQ(cm->hasDistanceNoCarHit, traffic);
    EXPECT_TRUE(cm->hasDistanceTimed) << "the timed run needs no traffic";
    ASSERT_TRUE(cm->challenges[5]);
    EXPECT_EQ(cm->challenges[5]->activeSelf(), traffic) << "the CLEAN DISTANCE button";
    eng.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Densities, MountainCityTraffic,
                         ::testing::Values(state::TrafficDensity::Off, state::TrafficDensity::Normal),
                         [](const auto& p) { return std::string(state::trafficDensityLabel(p.param)); });

}  // namespace
