// Every map scene as the game builds it from its shipped file: the file passes the checks
// mapcheck makes, the challenge manager offers exactly the activities the map selection
// ticks for it, and under each of those the player's car spawns on a lane of a road at the
// start point that activity uses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "challenges/ChallengesManager.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "menus/DriveMenu.h"
#include "scenes/MapScene.h"
#include "scenes/maps/ActivityChecks.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/RoadNetwork.h"
#include "state/Keys.h"
#include "support/HeadlessGame.h"

namespace {

using scenes::MapSceneEntry;

// Each case is one entry of scenes::MapScenes. SetUp reads that map's file into plain data and a
// road network, and the first two tests work on the data alone. The other two start the same scene
// in a headless game and hold it against the menu's ticks and the network. The start lookup here
// gives the name of the object where the car has to stand; activities without a start of their
// own, and free drive, share StartNormal.
const char* startOf(int code) {
    switch (code) {
    case challenges::codes::Race: return "StartRace";
    case challenges::codes::DragRace: return "StartDrag";
    case challenges::codes::Parking: return "StartParking";
    default: return "StartNormal";
    }
}

class MapScene : public ::testing::TestWithParam<MapSceneEntry> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // map and network being filled.
        path = scenes::mapPath(GetParam().scene);
        ASSERT_TRUE(std::filesystem::exists(path)) << GetParam().name << " is not shipped: " << path;
        std::vector<maps::Problem> problems;
        auto loaded = maps::loadMap(path, &problems);
        ASSERT_TRUE(loaded.has_value()) << (problems.empty() ? "" : problems[0].path + ": " + problems[0].message);
        map = std::move(*loaded);
        net = maps::buildRoadNetwork(map);
    }
    // The map selection's entry for this scene.
    int entry() const { return GetParam().scene - menus::DriveMenu::FirstMapScene; }

    std::string path;
    maps::MapData map;
    maps::RoadNetwork net;
};

TEST_P(MapScene, FilePassesTheMapChecks) {
    // Each problem is reported as its own failure, so one run lists them all.
    for (const maps::Problem& p : maps::validateMap(map)) ADD_FAILURE() << p.path << ": " << p.message;
    // The file's name and number must agree with the table, because the path and the menu entry
    // are both worked out from the table.
    EXPECT_EQ(map.name, GetParam().name);
    EXPECT_EQ(map.scene, GetParam().scene);
}

TEST_P(MapScene, TracksDifferFromEveryOtherMap) {
    for (const MapSceneEntry& other : scenes::MapScenes) {
        // A map without a file is passed over here; its own case reports that in SetUp.
        if (other.scene == GetParam().scene || !std::filesystem::exists(scenes::mapPath(other.scene))) continue;
        auto o = maps::loadMap(scenes::mapPath(other.scene));
        ASSERT_TRUE(o.has_value()) << other.name;
        EXPECT_NE(o->track, map.track) << other.name << " stores its best results under the same track";
    }
}

TEST_P(MapScene, OffersExactlyTheTickedActivities) {
    test_support::HeadlessGame game{"mapoffers"};
    engine::Scene* scene = game.startMap(GetParam().scene);
    ASSERT_NE(scene, nullptr);
    auto* cm = scene->findComponent<challenges::ChallengesManager>(true);
    ASSERT_NE(cm, nullptr);
    // Codes count from 1 and ticks from 0, so code 1 is held against tick 0. Equality catches both
    // an offer without a tick and a tick without an offer.
    for (int code = 1; code <= maps::ActivityCodes; ++code)
        EXPECT_EQ(cm->offers(code), menus::DriveMenu::tickShown(entry(), code - 1))
            << maps::ActivityNames[size_t(code)];
}

TEST_P(MapScene, EachActivitySpawnsTheCarOnALaneAtItsStart) {
    // Code 0 has no tick, so free drive is tried on every map.
    for (int code = 0; code <= maps::ActivityCodes; ++code) {
        if (code > 0 && !menus::DriveMenu::tickShown(entry(), code - 1)) continue;
        SCOPED_TRACE(code ? maps::ActivityNames[size_t(code)] : "free drive");
        test_support::HeadlessGame game{"mapstarts"};
        game.store->setInt(keys::ChallengeType, code);
        engine::Scene* scene = game.startMap(GetParam().scene);
        ASSERT_NE(scene, nullptr);
        engine::Object* car = scene->findWithTag("Player");
        engine::Object* start = scene->find(startOf(code));
        ASSERT_NE(car, nullptr);
        ASSERT_NE(start, nullptr) << startOf(code);
        const engine::Vec3 p = car->transform().position();
        const engine::Vec3 d = p - start->transform().position();
        // Height is left out and only the distance over the ground counts: 0.6 off in both x and z
        // gives 0.85 and passes, 0.8 in both gives 1.13 and fails.
        EXPECT_LT(std::hypot(d.x, d.z), 1.0f) << "the car is not at " << startOf(code);
        EXPECT_GT(maps::insideCarriageway({p.x, p.z}, net), 0.8f)
            << "the car spawns off the carriageway at " << p.x << ", " << p.z;
        // Standing on its wheels, not dropped from a height or sunk into the ground.
        game.eng.runFor(2.0);
        const engine::Vec3 q = car->transform().position();
        EXPECT_LT(std::hypot(q.x - p.x, q.z - p.z), 1.0f) << "the parked car rolled away";
        // An up vector with y above 0.95 means a tilt of less than about 18 degrees.
        EXPECT_GT(car->transform().up().y, 0.95f);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapScene, ::testing::ValuesIn(scenes::MapScenes), test_support::mapCaseName<::testing::TestParamInfo<MapSceneEntry>>);

}  // namespace

namespace scenes {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// MapSceneEntry and not in the unnamed one above.
void PrintTo(const MapSceneEntry& e, std::ostream* os) { *os << e.name; }
}  // namespace scenes
