// The traffic's places on small maps written for the purpose: the traffic section read and
// defaulted, gateways checked against the lights, their lane and their target, and lit
// approaches too short to hold the zone where cars wait for red.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "scenes/maps/GatewayPlacement.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/maps/RoadNetwork.h"
#include "traffic/ESGateWaySpawnSetup.h"

namespace {

using nlohmann::json;
using maps::Vec2;
using maps::Vec3;

// A 600 x 400 m flat square with one lit crossroads at the origin: an east-west road of
// 7 m (lanes 1.75 m either side of its centre line) and a north-south one.
json crossroads() {
    // Positions are [x, z]. The starts share the eastbound lane at z = -1.75. Both roads stop 50 m
    // short of the terrain's edge, so a point such as x = 270 is still on the ground but past the
    // road's end.
    return json::parse(R"({
      "name": "X", "scene": 9, "track": 4,
      "terrain": {"origin": [-300, -200], "size": [600, 400], "cellSize": 4},
      "roads": [
        {"name": "EW", "lanes": 1, "width": 7, "points": [[-250, 0], [0, 0], [250, 0]]},
        {"name": "NS", "lanes": 1, "width": 7, "points": [[0, -150], [0, 0], [0, 150]]}
      ],
      "starts": [{"kind": "normal", "position": [-100, -1.75], "heading": 90},
                 {"kind": "race", "position": [-90, -1.75], "heading": 90},
                 {"kind": "drag", "position": [-80, -1.75], "heading": 90},
                 {"kind": "parking", "position": [-70, -1.75], "heading": 90}]
    })");
}

// Parses only; the rules are checked separately by validateMap. A parse problem fails the test,
// and an empty map is returned so that the caller never dereferences an empty optional.
maps::MapData parsed(const json& doc) {
    std::vector<maps::Problem> problems;
    auto map = maps::parseMap(doc.dump(), "x.json", problems);
    for (const maps::Problem& p : problems) ADD_FAILURE() << p.path << ": " << p.message;
    return map ? *map : maps::MapData{};
}

std::string describe(const std::vector<maps::Problem>& ps) {
    std::string s;
    for (const maps::Problem& p : ps) s += "  " + p.path + ": " + p.message + "\n";
    return s;
}

// The path must match in full, but the message only has to contain the fragment, so wording around
// it may change freely.
bool reported(const std::vector<maps::Problem>& ps, const std::string& path, const std::string& fragment) {
    for (const maps::Problem& p : ps)
        if (p.path == path && p.message.find(fragment) != std::string::npos) return true;
    return false;
}

// The network's node nearest a ground point whose lane runs along `heading`.
int nodeNear(const maps::RoadNetwork& net, Vec2 p, float heading) {
    // Returns -1 when no lane runs that way. The cases below index the nodes with the result
    // directly, so they must ask for a heading the map has.
    const Vec3 h = maps::headingDirection(heading);
    int best = -1;
    float bestD = 1e9f;
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const maps::GraphNode& n = net.nodes[i];
        const float d = glm::length(Vec2(n.position.x, n.position.z) - p);
        // Opposite lanes lie only 3.5 m apart, so distance alone could pick the wrong one. A dot
        // product above 0.9 keeps nodes within about 26 degrees of the heading.
        if (d < bestD && glm::dot(n.forward, h) > 0.9f) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

TEST(TrafficData, DefaultsWhenTheMapSaysNothing) {
    json doc = crossroads();
    // The outer braces make an array holding one object: nlohmann turns a brace list into an
    // object when each of its elements is a pair that starts with a string.
    doc["gateways"] = {{{"position", {150, -1.75}}, {"heading", 90}}};
    const maps::MapData map = parsed(doc);
    EXPECT_EQ(map.traffic.spawnType, maps::TrafficData::SpawnType::Manual);
    EXPECT_EQ(map.traffic.poolSize, 10);
    EXPECT_EQ(map.traffic.cars, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(map.traffic.spawnRate, 0.19f);
    EXPECT_TRUE(map.traffic.removalZones.empty());
    ASSERT_EQ(map.gateways.size(), 1u);
    EXPECT_TRUE(map.gateways[0].target.empty());
    EXPECT_EQ(map.gateways[0].size, Vec3(3.5f, 3.0f, 8.0f));
    // The defaults must also make a valid map. At x = 150 the gateway is beyond the 100 m light
    // clearance, and with no target named the placement has to find one itself.
    EXPECT_TRUE(maps::validateMap(map).empty()) << describe(maps::validateMap(map));
}

// Stops at parsing and never calls validateMap, so the target name is compared as plain text and
// need not belong to a node of this network.
TEST(TrafficData, FieldsAreRead) {
    json doc = crossroads();
    doc["traffic"] = json::parse(R"({"spawnType": "auto", "poolSize": 0, "cars": [4, 4, 8], "spawnRate": 2.5,
                                     "removalZones": [{"position": [240, 0], "yaw": 90, "size": [7, 3, 6]}]})");
    doc["gateways"] = {{{"position", {150, -1.75}}, {"heading", 90}, {"target", "Node EW 1F0.8"}, {"size", {3, 2, 10}}}};
    const maps::MapData map = parsed(doc);
    EXPECT_EQ(map.traffic.spawnType, maps::TrafficData::SpawnType::Auto);
    // A pool of 0 is a value in its own right and must not fall back to the default of 10.
    EXPECT_EQ(map.traffic.poolSize, 0);
    // The repeated 4 has to survive: the list is neither sorted nor stripped of duplicates.
    EXPECT_EQ(map.traffic.cars, (std::vector<int>{4, 4, 8}));
    EXPECT_FLOAT_EQ(map.traffic.spawnRate, 2.5f);
    ASSERT_EQ(map.traffic.removalZones.size(), 1u);
    EXPECT_EQ(map.traffic.removalZones[0].centre, Vec2(240.0f, 0.0f));
    EXPECT_FLOAT_EQ(map.traffic.removalZones[0].yaw, 90.0f);
    EXPECT_EQ(map.traffic.removalZones[0].size, Vec3(7.0f, 3.0f, 6.0f));
    ASSERT_EQ(map.gateways.size(), 1u);
    EXPECT_EQ(map.gateways[0].target, "Node EW 1F0.8");
    EXPECT_EQ(map.gateways[0].size, Vec3(3.0f, 2.0f, 10.0f));
}

// The rule every gateway lives by: a light head within 100 m keeps it shut for good. The
// gateway slides along the eastbound lane until the nearest head is 99 or 101 m away.
class GatewayNearALight : public ::testing::Test {
protected:
    // Where on the eastbound lane (z = -1.75, heading 90) the nearest light head is `d` away.
    float laneXAt(float d) const {
        // Bisection, which relies on the nearest head getting farther away as x grows, and on the
        // answer lying between 20 and 240. If the head is more than `d` away at the first middle,
        // 130, `hi` drops to 130 and the next middle is 75. Sixty halvings go well past float
        // precision.
        float lo = 20.0f, hi = 240.0f;
        for (int i = 0; i < 60; ++i) {
            const float mid = 0.5f * (lo + hi);
            float nearest = 1e9f;
            for (const maps::LightSpot& l : net.lights)
                nearest = std::min(nearest, glm::length(l.position - Vec3(mid, 0.0f, -1.75f)));
            (nearest < d ? lo : hi) = mid;
        }
        return 0.5f * (lo + hi);
    }
    // Names no target, so the gateway depends on the lane it stands on to give it one.
    json withGatewayAt(float x) const {
        json doc = crossroads();
        doc["gateways"] = {{{"position", {x, -1.75}}, {"heading", 90}}};
        return doc;
    }
    // Saves the map for the command-line tool to read. The fixed name means a later run overwrites
    // the file.
    std::string write(const json& doc, const char* name) const {
        const std::string path = testing::TempDir() + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        if (f) {
            std::fputs(doc.dump(1).c_str(), f);
            std::fclose(f);
        }
        return path;
    }
    static std::string mapcheck() {
        std::string bin = TARMAC_BINARY;
        // Swaps the tail of the game binary's path, so "/b/src/app/x" becomes "/b/tools/mapcheck".
        // If "/src/app/" is absent, rfind gives npos and the suffix is added to the whole path.
        return bin.substr(0, bin.rfind("/src/app/")) + "/tools/mapcheck";
    }
    static int run(const std::string& command) {
        // system() returns a wait status, not the exit code, so it has to be unpacked. A command
        // ended by a signal gives -1, which matches neither verdict expected below.
        const int status = std::system((command + " > /dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Must stay declared before `net`: members are initialised in declaration order and `net` is
    // built from this map.
    const maps::MapData base = parsed(crossroads());
    const maps::RoadNetwork net = maps::buildRoadNetwork(base);
};

TEST_F(GatewayNearALight, RefusedAt99MetresAndAcceptedAt101) {
    ASSERT_EQ(net.lights.size(), 4u);
    // Pins the limit itself, so that 99 and 101 are sure to fall on either side of it.
    ASSERT_EQ(traffic::ESGateWaySpawnSetup::LightClearance, 100.0f);
    const float at99 = laneXAt(99.0f), at101 = laneXAt(101.0f);
    ASSERT_GT(at101, at99);

    const auto near = maps::validateMap(parsed(withGatewayAt(at99)));
    EXPECT_TRUE(reported(near, "/gateways/0", "never spawn")) << describe(near);
    // Exactly one problem shows that the position is otherwise good, with a lane and a target, and
    // that the light alone refuses it.
    EXPECT_EQ(near.size(), 1u) << "only the light is wrong\n" << describe(near);
    const auto clear = maps::validateMap(parsed(withGatewayAt(at101)));
    EXPECT_TRUE(clear.empty()) << describe(clear);

    // The tool the map makers run says the same.
    if (run("test -x " + mapcheck()) != 0) GTEST_SKIP() << "mapcheck not built at " << mapcheck();
    // Exit status 1 stands for a refused map and 0 for an accepted one. The skip comes after the
    // validator checks, so those still count where the tool isn't built.
    EXPECT_EQ(run(mapcheck() + " " + write(withGatewayAt(at99), "gateway_99.json")), 1);
    EXPECT_EQ(run(mapcheck() + " " + write(withGatewayAt(at101), "gateway_101.json")), 0);
}

// One gateway on the crossroads map, changed by each case, and what the validator says.
struct GatewayCase {
    const char* name;
    // Edits the document, the gateway or both. The network is that of the unchanged crossroads,
    // there to look up the generated names of nodes.
    std::function<void(json& doc, json& gateway, const maps::RoadNetwork& net)> set;
    const char* path;      // "" when the gateway is fine
    const char* fragment;
};
// GoogleTest picks this up to show a case by its name instead of dumping the bytes of the struct.
void PrintTo(const GatewayCase& c, std::ostream* os) { *os << c.name; }

class GatewayPlacementCheck : public ::testing::TestWithParam<GatewayCase> {};

TEST_P(GatewayPlacementCheck, IsJudgedByItsLaneAndTarget) {
    const GatewayCase& c = GetParam();
    json doc = crossroads();
    json gateway = {{"position", {150, -1.75}}, {"heading", 90}};
    // Built before the case is applied, because a case may need a node's name to write its target.
    // The names still hold afterwards, since no case changes the roads.
    const maps::RoadNetwork plain = maps::buildRoadNetwork(parsed(doc));
    c.set(doc, gateway, plain);
    // Added only after `set` has run, as a case may replace the whole gateway object.
    doc["gateways"] = {gateway};
    // parsed() fails the test on any parse problem, so each bad gateway here must read cleanly and
    // be caught by the validator alone.
    const maps::MapData map = parsed(doc);
    const auto problems = maps::validateMap(map);
    if (std::string(c.path).empty()) {
        EXPECT_TRUE(problems.empty()) << describe(problems);
        const maps::RoadNetwork net = maps::buildRoadNetwork(map);
        const maps::GatewayPlacement at = maps::placeGateway(map, net, map.gateways[0]);
        // A negative index means no target was found; the assertion stops the test before it is
        // used as a subscript.
        ASSERT_GE(at.target, 0);
        // Whatever chose it, the target lies ahead and runs the gateway's way.
        const Vec3 h = maps::headingDirection(map.gateways[0].heading);
        const Vec3 rel = net.nodes[size_t(at.target)].position - Vec3(map.gateways[0].position.x, 0.0f, map.gateways[0].position.y);
        // The dot product is the distance ahead along the heading, which must exceed 1 m. The next
        // check lets the lane differ from the heading by up to about 37 degrees.
        EXPECT_GT(glm::dot(rel, h), 1.0f);
        EXPECT_GT(glm::dot(net.nodes[size_t(at.target)].forward, h), 0.8f);
    } else {
        // Other problems may be listed beside the wanted one; a single match is enough.
        EXPECT_TRUE(reported(problems, c.path, c.fragment)) << "wanted " << c.path << ": " << c.fragment << "\ngot\n"
                                                            << describe(problems);
    }
}

// Cases that leave the gateway alone use x = 150 on the eastbound lane. In the last two, the
// volume crosses the terrain's edge at z = -200: half the default 3.5 m width reaches -200.75 from
// -199, and half of 50 m reaches -205 from -180.
INSTANTIATE_TEST_SUITE_P(
    Cases, GatewayPlacementCheck,
    ::testing::Values(
        GatewayCase{"on its lane facing its traffic", [](json&, json&, const auto&) {}, "", ""},
        GatewayCase{"westbound on the westbound lane",
                    [](json&, json& g, const auto&) { g = {{"position", {150, 1.75}}, {"heading", 270}}; }, "", ""},
        GatewayCase{"facing against its lane", [](json&, json& g, const auto&) { g["heading"] = 270; },
                    "/gateways/0/heading", "faces against its lane"},
        GatewayCase{"turned across its lane", [](json&, json& g, const auto&) { g["heading"] = 0; }, "/gateways/0/heading",
                    "turned across its lane"},
        GatewayCase{"on the centre line", [](json&, json& g, const auto&) { g["position"] = {150, 0}; }, "/gateways/0",
                    "no target node"},
        GatewayCase{"off every road", [](json&, json& g, const auto&) { g["position"] = {150, -60}; }, "/gateways/0",
                    "no target node"},
        GatewayCase{"past the road's end", [](json&, json& g, const auto&) { g["position"] = {270, -1.75}; }, "/gateways/0",
                    "no target node"},
        GatewayCase{"named target ahead",
                    [](json&, json& g, const maps::RoadNetwork& net) {
                        // About 40 m ahead, inside the 60 m limit.
                        g["target"] = net.nodes[size_t(nodeNear(net, {190, -1.75}, 90))].name;
                    },
                    "", ""},
        GatewayCase{"named target behind",
                    [](json&, json& g, const maps::RoadNetwork& net) {
                        g["target"] = net.nodes[size_t(nodeNear(net, {120, -1.75}, 90))].name;
                    },
                    "/gateways/0/target", "lies behind the gateway"},
        GatewayCase{"named target on the other lane",
                    [](json&, json& g, const maps::RoadNetwork& net) {
                        // About 25 m ahead, so neither distance nor side is at fault, only the
                        // westbound direction of the lane.
                        g["target"] = net.nodes[size_t(nodeNear(net, {175, 1.75}, 270))].name;
                    },
                    "/gateways/0/target", "runs against the gateway's heading"},
        GatewayCase{"named target far away",
                    [](json&, json& g, const maps::RoadNetwork& net) {
                        // About 85 m ahead on the right lane, so only the 60 m limit is broken.
                        g["target"] = net.nodes[size_t(nodeNear(net, {235, -1.75}, 90))].name;
                    },
                    "/gateways/0/target", "away (at most 60.0 m)"},
        GatewayCase{"named target unknown", [](json&, json& g, const auto&) { g["target"] = "Node nowhere"; },
                    "/gateways/0/target", "unknown node \"Node nowhere\""},
        // A gateway off the roads may still feed a lane of hand-placed nodes it names.
        GatewayCase{"hand-placed node by its id",
                    [](json& d, json& g, const auto&) {
                        // The link from "lot" to "exit" runs east, matching the gateway's heading
                        // of 90. The spot is the one refused in "off every road"; naming a target
                        // is what makes it acceptable.
                        d["nodes"] = {{{"id", "lot"}, {"position", {165, -60}}, {"next", "exit"}},
                                      {{"id", "exit"}, {"position", {185, -60}}}};
                        g = {{"position", {150, -60}}, {"heading", 90}, {"target", "lot"}};
                    },
                    "", ""},
        GatewayCase{"volume over the terrain's edge",
                    [](json&, json& g, const auto&) { g = {{"position", {200, -199}}, {"heading", 90}}; },
                    "/gateways/0", "volume outside the terrain"},
        GatewayCase{"long volume reaching off the terrain",
                    [](json&, json& g, const auto&) { g = {{"position", {20, -180}}, {"heading", 0}, {"size", {3, 3, 50}}}; },
                    "/gateways/0", "volume outside the terrain"}));

// Two lit crossroads `gap` metres apart on one road: between them each lane has only the
// gap less both junctions' radii (6.5 m each) before the next stop line.
json twinCrossroads(float gap) {
    json doc = crossroads();
    // The main road has a point at each crossing, shared with the road that crosses there. `gap`
    // must lie between 0 and 250 to keep its points in order.
    doc["roads"] = {{{"lanes", 1}, {"width", 7}, {"points", {{-250, 0}, {0, 0}, {gap, 0}, {250, 0}}}},
                    {{"lanes", 1}, {"width", 7}, {"points", {{0, -150}, {0, 0}, {0, 150}}}},
                    {{"lanes", 1}, {"width", 7}, {"points", {{gap, -150}, {gap, 0}, {gap, 150}}}}};
    return doc;
}

int lightZones(const maps::MapData& map) {
    // Declared before the world so that it is destroyed after it. The count comes from the objects
    // really built, which makes it a check independent of the validator.
    engine::Scene scene("twin");
    const maps::MapWorld world = maps::buildMapWorld(scene, map);
    int zones = 0;
    for (const auto& head : world.trafficLights)
        for (const auto& child : head->children()) zones += child->name == "LightZone";
    return zones;
}

TEST(LightZones, ALitApproachWithNoRoomForItsZoneIsRefused) {
    const maps::MapData tight = parsed(twinCrossroads(14.0f));
    const maps::RoadNetwork net = maps::buildRoadNetwork(tight);
    // Two junctions with four approaches each.
    ASSERT_EQ(net.lights.size(), 8u);
    const auto problems = maps::validateMap(tight);
    int refused = 0;
    for (const maps::Problem& p : problems) {
        // Counts only the missing-zone message; anything else the validator says about so tight a
        // map is passed over.
        if (p.message.find("lit approach lane has no light zone") == std::string::npos) continue;
        ++refused;
        EXPECT_EQ(p.path.rfind("/graph/nodes/", 0), 0u) << p.path;
        // 14 m less two radii of 6.5 m leaves 1.0 m.
        EXPECT_NE(p.message.find("1.0 m of lane"), std::string::npos) << p.message;
    }
    EXPECT_EQ(refused, 2) << "the eastbound and the westbound lane between the two\n" << describe(problems);
    // The builder leaves exactly those two lanes without a zone.
    EXPECT_EQ(lightZones(tight), 6);

    // Here 40 - 13 = 27 m remain between the junctions, so all eight approaches get their zone.
    const maps::MapData roomy = parsed(twinCrossroads(40.0f));
    EXPECT_TRUE(maps::validateMap(roomy).empty()) << describe(maps::validateMap(roomy));
    EXPECT_EQ(lightZones(roomy), 8);
}

// A two-lane road into a lit crossroads: both lanes of each of its approaches get a zone,
// each one lane wide, side by side.
TEST(LightZones, EveryLaneOfAWideApproachHasItsOwn) {
    json doc = crossroads();
    // Lanes are counted per direction: 14 m over four lanes keeps each at 3.5 m.
    doc["roads"][0]["lanes"] = 2;
    doc["roads"][0]["width"] = 14;
    const maps::RoadNetwork net = maps::buildRoadNetwork(parsed(doc));
    int wide = 0;
    for (const maps::LightSpot& l : net.lights) {
        // The north-south road is unchanged, so its heads still have a single zone.
        if (l.lanes.size() != 2) {
            EXPECT_EQ(l.lanes.size(), 1u);
            continue;
        }
        ++wide;
        // Centres 3.5 m apart with zones 3.5 m wide: the two meet without overlapping.
        EXPECT_NEAR(glm::length(l.lanes[0].centre - l.lanes[1].centre), 3.5f, 0.01f);
        for (const maps::StopZone& z : l.lanes) {
            EXPECT_FLOAT_EQ(z.width, 3.5f);
            EXPECT_FLOAT_EQ(z.length, maps::StopZoneLength);
        }
    }
    // One head for each end of the widened road. Without this count the loop could pass having
    // compared no pair at all.
    EXPECT_EQ(wide, 2);
}

}  // namespace
