// Smaller maps written for one feature each: explicit junctions and their lights,
// hand-placed nodes, terrain rows and hills, and a road cut through a hill.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scenes/maps/MapValidation.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"

namespace {

using nlohmann::json;

// A 400 m square of flat ground with a plus-shaped crossing of two roads at the origin
// and a third road ending on the first (a T), plus the four start points.
json smallMap() {
    // Roads meet where they share a point: (0, 0) is in the first two lists and (100, 0) in the
    // first and third, which gives the two junctions the lights test counts. The starts at z =
    // -1.75 lie in the middle of the eastbound lane, halfway across the 3.5 m on that side of the
    // centre line.
    return json::parse(R"({
      "name": "T", "scene": 9, "track": 4,
      "terrain": {"origin": [-200, -200], "size": [400, 400], "cellSize": 4},
      "roads": [
        {"lanes": 1, "width": 7, "points": [[-150, 0], [0, 0], [100, 0], [150, 0]]},
        {"lanes": 1, "width": 7, "points": [[0, -150], [0, 0], [0, 150]]},
        {"lanes": 1, "width": 7, "points": [[100, 0], [100, 120]]}
      ],
      "starts": [{"kind": "normal", "position": [-100, -1.75], "heading": 90},
                 {"kind": "race", "position": [-90, -1.75], "heading": 90},
                 {"kind": "drag", "position": [-80, -1.75], "heading": 90},
                 {"kind": "parking", "position": [-70, -1.75], "heading": 90}]
    })");
}

// Parses without validating, so a test can hand validateMap a map it should refuse. The failure
// text is evaluated only when the expectation fails, so front() is not reached on an empty list.
// The test then carries on, with an empty map if there was none.
maps::MapData parsed(const json& doc) {
    std::vector<maps::Problem> problems;
    auto map = maps::parseMap(doc.dump(), "t.json", problems);
    EXPECT_TRUE(problems.empty()) << problems.front().path << ": " << problems.front().message;
    return map ? *map : maps::MapData{};
}

// Counts lights by the junction they belong to, not by where their heads stand. Height is left
// out, since p holds x and z.
int lightsAt(const maps::RoadNetwork& net, maps::Vec2 p) {
    int n = 0;
    for (const maps::LightSpot& l : net.lights)
        if (glm::length(maps::Vec2(net.junctions[size_t(l.junction)].position.x, net.junctions[size_t(l.junction)].position.z) - p) < 1.0f) ++n;
    return n;
}

TEST(MapFeatures, LightsFollowTheArmCountUnlessAJunctionSaysOtherwise) {
    json doc = smallMap();
    {
        const maps::MapData map = parsed(doc);
        EXPECT_TRUE(maps::validateMap(map).empty());
        const maps::RoadNetwork net = maps::buildRoadNetwork(map);
        ASSERT_EQ(net.junctions.size(), 2u);
        EXPECT_EQ(lightsAt(net, {0, 0}), 4);
        EXPECT_EQ(lightsAt(net, {100, 0}), 0);  // a T has none
    }
    // Both entries turn the default round: the crossing goes from four lights to none, the T from
    // none to three, one for each arm.
    doc["junctions"] = {{{"position", {0, 0}}, {"lights", false}}, {{"position", {100, 0}}, {"lights", true}}};
    const maps::RoadNetwork net = maps::buildRoadNetwork(parsed(doc));
    EXPECT_EQ(lightsAt(net, {0, 0}), 0);
    EXPECT_EQ(lightsAt(net, {100, 0}), 3);
    for (const maps::Problem& p : maps::checkGraphRules(net.nodes)) ADD_FAILURE() << p.path << ": " << p.message;
}

TEST(MapFeatures, JunctionWithoutARoadPointIsReported) {
    json doc = smallMap();
    // This point is 50 m from each of the three roads. It still parses, so the complaint has to
    // come from validateMap.
    doc["junctions"] = {{{"position", {50, 50}}}};
    const auto problems = maps::validateMap(parsed(doc));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().path, "/junctions/0");
}

TEST(MapFeatures, HandPlacedNodesLinkById) {
    json doc = smallMap();
    doc["nodes"] = {{{"id", "a"}, {"position", {50, 50}}, {"next", "b"}},
                    {{"id", "b"}, {"position", {50, 70}}, {"next", "c"}, {"connected", {"a"}}},
                    {{"id", "c"}, {"position", {70, 70}}}};
    const maps::MapData map = parsed(doc);
    EXPECT_TRUE(maps::validateMap(map).empty());
    const maps::RoadNetwork net = maps::buildRoadNetwork(map);
    // The checks rely on hand-placed nodes coming last in the list and in file order, so a, b and
    // c are base, base + 1 and base + 2.
    const int base = int(net.nodes.size()) - 3;
    EXPECT_EQ(net.nodes[size_t(base)].next, base + 1);
    EXPECT_EQ(net.nodes[size_t(base + 1)].next, base + 2);
    EXPECT_EQ(net.nodes[size_t(base + 1)].connected, std::vector<int>{base});
    EXPECT_EQ(net.nodes[size_t(base + 2)].next, -1);  // a dead end is allowed
    // From a at (50, 50) to b at (50, 70) the way is straight along +z.
    EXPECT_GT(glm::dot(net.nodes[size_t(base)].forward, maps::Vec3(0, 0, 1)), 0.99f);
}

TEST(MapFeatures, TerrainFromRowsHillsAndFlats) {
    maps::TerrainData rows;
    rows.cellSize = 2.0f;
    rows.rows = {{0, 1, 2}, {3, 4, 5}};
    const maps::TerrainGrid g = maps::buildTerrainGrid(rows, nullptr);
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.depth, 2);
    // Samples are 2 m apart, so (2, 2) is the second sample of the second row.
    EXPECT_FLOAT_EQ(g.heightAt(2.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(g.heightAt(1.0f, 0.0f), 0.5f);  // halfway between samples
    EXPECT_FLOAT_EQ(g.heightAt(99.0f, 99.0f), 5.0f);  // clamped at the edge

    maps::TerrainData t;
    t.baseHeight = 5.0f;
    t.hills = {{{0, 0}, 100.0f, 40.0f}};
    EXPECT_FLOAT_EQ(maps::naturalHeight(t, {0, 0}), 45.0f);
    // Half the radius out, half of the 40 m is left: 5 + 20 = 25. Beyond 100 m only the base
    // height remains.
    EXPECT_NEAR(maps::naturalHeight(t, {50, 0}), 25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(maps::naturalHeight(t, {150, 0}), 5.0f);
    t.flats = {{{-10, -10}, {10, 10}, 7.0f, 20.0f}};
    // The flat wins over the hill, which alone gives 45 m here.
    EXPECT_FLOAT_EQ(maps::naturalHeight(t, {0, 0}), 7.0f);
    EXPECT_NEAR(maps::naturalHeight(t, {10, 0}), 7.0f, 1e-4f);
    EXPECT_GT(maps::naturalHeight(t, {25, 0}), 7.0f);  // blending back into the hill
}

// A level road through a 30 m hill: the ground is cut down under it, and is untouched
// far from it.
TEST(MapFeatures, GroundIsCutUnderARoadThroughAHill) {
    json doc = smallMap();
    doc["terrain"]["hills"] = {{{"centre", {0, 80}}, {"radius", 100}, {"height", 30}}};
    // A point of three numbers is x, height, z, so this road stays at height 0. It replaces all
    // the small map's roads, including the one along x = 0 that would also run through the hill.
    doc["roads"] = {{{"lanes", 1}, {"width", 7}, {"points", {{-150, 0, 80}, {150, 0, 80}}}}};
    const maps::MapData map = parsed(doc);
    const maps::RoadNetwork net = maps::buildRoadNetwork(map);
    const maps::TerrainGrid g = maps::buildTerrainGrid(map.terrain, &net);
    // The samples reach 6 m to each side, past the road's 3.5 m half width, so the ground beside
    // the asphalt must lie below it too. They stop 10 m short of the road's ends.
    for (float x = -140.0f; x <= 140.0f; x += 3.0f)
        for (float dz : {-6.0f, -3.5f, 0.0f, 3.5f, 6.0f}) EXPECT_LT(g.heightAt(x, 80.0f + dz), 0.0f) << x << " " << dz;
    // At 80 m from both the road and the hill's centre this point is still inside the 100 m
    // radius, so it shows that the hill itself survives the cut.
    EXPECT_NEAR(g.heightAt(0.0f, 160.0f), maps::naturalHeight(map.terrain, {0.0f, 160.0f}), 1e-3f);
}

}  // namespace
