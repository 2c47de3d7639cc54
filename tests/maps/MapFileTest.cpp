// The shipped "MOUNTAIN CITY" file: clean under the validator and the mapcheck tool, and
// holding what its activities and the town need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "maps/MapTestSupport.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/Polyline.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"

namespace {

using maps::Vec2;

TEST(MapFile, ShippedMapLoadsAndValidatesClean) {
    const auto map = maps::loadMap(maptest::shippedMapPath());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->name, "MOUNTAIN CITY");
    EXPECT_EQ(map->scene, 2);
    EXPECT_EQ(map->file, "mountain_city.json");
    for (const maps::Problem& p : maps::validateMap(*map)) ADD_FAILURE() << p.path << ": " << p.message;
}

// The tool binary sits next to the game binary in the build tree.
std::string toolPath(const char* name) {
    std::string bin = TARMAC_BINARY;
    const size_t app = bin.rfind("/src/app/");
    return bin.substr(0, app) + "/tools/" + name;
}

int runTool(const std::string& command) {
    const int status = std::system((command + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MapFile, MapcheckPassesTheShippedMapAndFailsBrokenOnes) {
    const std::string tool = toolPath("mapcheck");
    if (runTool("test -x " + tool) != 0) GTEST_SKIP() << "mapcheck not built at " << tool;
    EXPECT_EQ(runTool(tool + " " + maptest::shippedMapPath()), 0);

    const std::string broken = testing::TempDir() + "/broken_map.json";
    std::string text = maptest::shippedMapText();
    text.replace(text.find("\"kind\": \"race\""), 14, "\"kind\": \"rice\"");
    FILE* f = std::fopen(broken.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    EXPECT_EQ(runTool(tool + " " + broken), 1);
    EXPECT_EQ(runTool(tool + " /nonexistent/map.json"), 2);
}

TEST(MapFile, TownHasBlocksJunctionsAndAMountainRoad) {
    const maps::MapData& map = maptest::shippedMap();
    const maps::RoadNetwork net = maps::buildRoadNetwork(map);
    int four = 0, three = 0;
    for (const maps::JunctionInfo& j : net.junctions) {
        four += j.arms == 4;
        three += j.arms == 3;
    }
    EXPECT_GE(four, 6);
    EXPECT_GE(three, 4);
    EXPECT_GT(net.totalRoadLength(), 3000.0f);
    EXPECT_GE(map.buildings.size(), 60u);

    // The mountain road climbs well above the town and turns back on itself (hairpins:
    // the heading swings by more than 150 degrees within 60 m, several times).
    const maps::RoadData* mountain = nullptr;
    for (const maps::RoadData& r : map.roads)
        if (r.name == "Mountain Road") mountain = &r;
    ASSERT_NE(mountain, nullptr);
    float top = 0.0f;
    for (const maps::RoadPoint& p : mountain->points) top = std::max(top, p.height.value_or(0.0f));
    EXPECT_GT(top, 50.0f);
    int hairpins = 0;
    const auto& pts = mountain->points;
    for (size_t i = 0; i + 1 < pts.size();) {
        const Vec2 d0 = glm::normalize(pts[i + 1].xz - pts[i].xz);
        size_t k = i + 1;
        float run = 0.0f;
        bool turned = false;
        while (k + 1 < pts.size() && run < 60.0f) {
            run += glm::length(pts[k + 1].xz - pts[k].xz);
            if (glm::dot(d0, glm::normalize(pts[k + 1].xz - pts[k].xz)) < -0.86f) turned = true;
            ++k;
        }
        if (turned) {
            ++hairpins;
            i = k;
        } else {
            ++i;
        }
    }
    EXPECT_GE(hairpins, 4);
}

TEST(MapFile, ActivitiesHaveTheirPlaces) {
    const maps::MapData& map = maptest::shippedMap();
    int challenge = 0, parking = 0;
    for (const maps::ZoneData& z : map.zones) {
        challenge += z.kind == maps::ZoneData::Kind::Challenge;
        parking += z.kind == maps::ZoneData::Kind::Parking;
        EXPECT_EQ(z.track, map.track);
    }
    EXPECT_GE(challenge, 1);
    EXPECT_GE(parking, 1);
    EXPECT_GE(map.checkpoints.size(), 3u);
    EXPECT_TRUE(map.checkpoints.back().finishLine);
    EXPECT_TRUE(map.dragStrip.present);
    EXPECT_GE(map.parkingSpaces.size(), 3u);

    // The gas station stands back from the road: its centre is more than 20 m from any
    // centre line except its own drive.
    ASSERT_TRUE(map.gasStation);
    const Vec2 gs = map.gasStation->position;
    for (const maps::RoadData& r : map.roads) {
        if (r.name == "Gas Station Drive") continue;
        for (size_t i = 0; i + 1 < r.points.size(); ++i) {
            const Vec2 a = r.points[i].xz, b = r.points[i + 1].xz;
            const float t = std::clamp(glm::dot(gs - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            EXPECT_GT(glm::length(gs - (a + (b - a) * t)), 20.0f) << r.name;
        }
    }
}

// Drive on the right: each start point sits on a lane whose travel matches its heading,
// so the car never starts facing oncoming traffic.
TEST(MapFile, StartPointsSitInALaneFacingItsTraffic) {
    const maps::MapData& map = maptest::shippedMap();
    const maps::RoadNetwork net = maps::buildRoadNetwork(map);
    for (const maps::StartPoint& s : map.starts) {
        const maps::GraphNode* best = nullptr;
        float bestD = 1e9f;
        const maps::Vec3 dir = maps::headingDirection(s.heading);
        for (const maps::GraphNode& n : net.nodes) {
            const float d = glm::length(Vec2(n.position.x, n.position.z) - s.position);
            if (d < bestD && glm::dot(Vec2(n.forward.x, n.forward.z), Vec2(dir.x, dir.z)) > 0.9f) {
                bestD = d;
                best = &n;
            }
        }
        ASSERT_NE(best, nullptr);
        // Within half a node spacing along the lane and on the lane's line.
        const Vec2 rel = s.position - Vec2(best->position.x, best->position.z);
        const float across = std::abs(rel.x * best->forward.z - rel.y * best->forward.x);
        EXPECT_LT(across, 0.6f) << "start " << int(s.kind);
        EXPECT_LT(bestD, 15.0f) << "start " << int(s.kind);
    }
}

}  // namespace

namespace {

// A new player finds a challenge a minute from the start, and more of them over the town;
// the parking run starts by its own zone, so START does not send the car across the map.
TEST(MapFile, ChallengeZonesStartNearTheStartAndSpreadOverTheTown) {
    const auto map = maps::loadMap(maptest::shippedMapPath());
    ASSERT_TRUE(map);
    const maps::StartPoint* start = map->start(maps::StartPoint::Kind::Normal);
    const maps::StartPoint* parkingStart = map->start(maps::StartPoint::Kind::Parking);
    ASSERT_TRUE(start && parkingStart);
    std::vector<Vec2> challenges;
    float nearestParking = 1e9f;
    for (const maps::ZoneData& z : map->zones) {
        if (z.kind == maps::ZoneData::Kind::Challenge) challenges.push_back(z.box.centre);
        else nearestParking = std::min(nearestParking, glm::distance(z.box.centre, parkingStart->position));
    }
    ASSERT_GE(challenges.size(), 3u);
    float nearest = 1e9f, widest = 0.0f;
    for (const Vec2& a : challenges) {
        nearest = std::min(nearest, glm::distance(a, start->position));
        for (const Vec2& b : challenges) widest = std::max(widest, glm::distance(a, b));
    }
    EXPECT_LT(nearest, 150.0f) << "a challenge zone near the start";
    EXPECT_GT(widest, 250.0f) << "the zones spread over the town, not one corner";
    EXPECT_LT(nearestParking, 60.0f) << "the parking run starts by its zone";
}

}  // namespace
