// Broken maps: each fault is reported with its JSON path, loading never crashes, and a
// map with problems is refused with the file named in the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "maps/MapTestSupport.h"
#include "engine/core/Scene.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/MapWorld.h"

namespace {

using nlohmann::json;

// Parse problems, then (when it parsed) the validator's.
std::vector<maps::Problem> problemsOf(const std::string& text) {
    std::vector<maps::Problem> problems;
    const auto map = maps::parseMap(text, "broken.json", problems);
    // The validator needs a parsed map, so text that fails to parse yields just the parser's
    // problems. Otherwise both stages share one list, and a case names a path and message without
    // saying which stage should notice the fault.
    if (map) {
        const auto more = maps::validateMap(*map);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

// The path has to match whole, the message only in part. Other problems in the list don't matter,
// since one break can upset several checks. An empty path stands for the document itself.
bool reported(const std::vector<maps::Problem>& ps, const std::string& path, const std::string& fragment) {
    for (const maps::Problem& p : ps)
        if (p.path == path && p.message.find(fragment) != std::string::npos) return true;
    return false;
}

std::string describe(const std::vector<maps::Problem>& ps) {
    std::string s;
    for (const maps::Problem& p : ps) s += "  " + p.path + ": " + p.message + "\n";
    return s;
}

// One fault: breakIt spoils a good document, and a problem whose message holds fragment must then
// appear at path. That path can differ from what was edited: listing race without checkpoints is
// reported at /checkpoints. In a list, the index is that of the offending entry: race times 150,
// 140, 200, 260 fail at /raceTimes/1, as 140 does not exceed 150.
struct BrokenCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* path;
    const char* fragment;
};

// GoogleTest finds this through the argument's namespace; without it a failing parameter would
// print as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenMap : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMap, IsReportedAtItsPath) {
    const BrokenCase& c = GetParam();
    // Parsed anew for each case, so one case's damage can't reach another. The shipped map has to
    // be free of the fault beforehand, or the case would pass without its edit.
    json doc = json::parse(maptest::shippedMapText());
    c.breakIt(doc);
    // Going back to text makes the damaged map take the parser's way in as well, not just the
    // validator's.
    const auto problems = problemsOf(doc.dump(1));
    EXPECT_TRUE(reported(problems, c.path, c.fragment)) << "wanted " << c.path << ": " << c.fragment << "\ngot\n"
                                                         << describe(problems);
}

// The outer braces become a JSON object because each entry is a pair that starts with a string,
// while {p.x, p.y} becomes a two-number array. A null next leaves the field out, so the node has
// no onward link.
json node(const char* id, maps::Vec2 p, const char* next) {
    json n = {{"id", id}, {"position", {p.x, p.y}}};
    if (next) n["next"] = next;
    return n;
}

// The edits address entries of the shipped map by index, such as roads[3] or zones[0], and some
// expected messages depend on what stands there, like Road -160 for the parking space. Reordering
// that map means going over these cases. The node cases replace the whole node list, so their
// indices start at 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenMap,
    ::testing::Values(
        BrokenCase{"missing lane count", [](json& d) { d["roads"][3].erase("lanes"); }, "/roads/3/lanes", "missing field"},
        BrokenCase{"missing terrain", [](json& d) { d.erase("terrain"); }, "/terrain", "missing field"},
        BrokenCase{"point is not a coordinate", [](json& d) { d["roads"][3]["points"][2] = "x"; }, "/roads/3/points/2",
                   "expected [x, y, z]"},
        BrokenCase{"point with a text height", [](json& d) { d["roads"][3]["points"][2] = {1, "high", 2}; },
                   "/roads/3/points/2", "expected [x, y, z]"},
        BrokenCase{"scene index as text", [](json& d) { d["scene"] = "two"; }, "/scene", "expected a whole number"},
        BrokenCase{"parking space in a lane of a road", [](json& d) { d["parkingSpaces"][0]["position"] = {-100, -161.9}; },
                   "/parkingSpaces/0", "overlaps the carriageway of Road -160"},
        BrokenCase{"checkpoint inside a block", [](json& d) { d["checkpoints"][0]["position"] = {-160, 40}; },
                   "/checkpoints/0", "not on a road"},
        BrokenCase{"zone out in the hills, off every road", [](json& d) { d["zones"][0]["position"] = {-600, 1000}; },
                   "/zones/0", "cannot be reached by road from the start point"},
        BrokenCase{"zone start that is not an object", [](json& d) { d["zones"][0]["start"] = "here"; },
                   "/zones/0/start", "expected an object"},
        BrokenCase{"negative fuel run distance", [](json& d) { d["fuelRunMinimumKm"] = -1; }, "/fuelRunMinimumKm",
                   "must be 0 to 100 km"},
        BrokenCase{"unknown activity", [](json& d) { d["activities"] = {"race", "wheelies"}; }, "/activities/1",
                   "unknown activity \"wheelies\""},
        BrokenCase{"race listed without checkpoints", [](json& d) {
                       d["activities"] = {"race"};
                       d.erase("checkpoints");
                   },
                   "/checkpoints", "needs checkpoints"},
        BrokenCase{"parking listed without a parking start", [](json& d) {
                       // Listing parking is what makes its start point necessary, as the end of
                       // the message says. With the entry gone there is no index to blame, so the
                       // path stops at /starts.
                       d["activities"] = {"parking"};
                       auto& s = d["starts"];
                       for (size_t i = 0; i < s.size(); ++i)
                           if (s[i]["kind"] == "parking") s.erase(i);
                   },
                   "/starts", "missing start point \"parking\" (for \"parking\")"},
        BrokenCase{"challenges listed without a challenge zone", [](json& d) {
                       // The zone at index 3 is the one that stays, so the case depends on it not
                       // being a challenge zone. The fault is something the whole list lacks,
                       // hence a path without an index.
                       d["activities"] = {"distance", "parking"};
                       d["zones"] = {d["zones"][3]};
                   },
                   "/zones", "no challenge zone"},
        BrokenCase{"race times not rising", [](json& d) { d["raceTimes"] = {150, 140, 200, 260}; }, "/raceTimes/1",
                   "must rise"},
        BrokenCase{"three race times", [](json& d) { d["raceTimes"] = {150, 200, 260}; }, "/raceTimes",
                   "four race times"},
        BrokenCase{"reference distance of zero", [](json& d) { d["referenceDistanceKm"] = 0; }, "/referenceDistanceKm",
                   "must be 0.1 to 1000 km"},
        BrokenCase{"no race start", [](json& d) {
                       auto& s = d["starts"];
                       for (size_t i = 0; i < s.size(); ++i)
                           if (s[i]["kind"] == "race") s.erase(i);
                   },
                   "/starts", "missing start point \"race\""},
        BrokenCase{"unknown zone kind", [](json& d) { d["zones"][1]["kind"] = "carwash"; }, "/zones/1/kind", "unknown kind"},
        BrokenCase{"zone outside the terrain", [](json& d) { d["zones"][0]["position"] = {5000, 0}; }, "/zones/0",
                   "outside the terrain"},
        BrokenCase{"zone hanging over the edge", [](json& d) { d["zones"][0]["position"] = {-698, 0}; }, "/zones/0",
                   "outside the terrain"},
        BrokenCase{"refuel zone off the map", [](json& d) { d["gasStation"]["zone"]["position"] = {0, 3000}; },
                   "/gasStation/zone", "outside the terrain"},
        BrokenCase{"dangling node link",
                   [](json& d) { d["nodes"] = {node("a", {10, -120}, "b"), node("c", {10, -110}, "a")}; },
                   "/nodes/0/next", "unknown node \"b\""},
        BrokenCase{"dangling branch",
                   [](json& d) {
                       json n = node("a", {10, -120}, nullptr);
                       n["connected"] = {"ghost"};
                       d["nodes"] = {n};
                   },
                   "/nodes/0/connected/0", "unknown node \"ghost\""},
        BrokenCase{"node linking to itself", [](json& d) { d["nodes"] = {node("a", {10, -120}, "a")}; }, "/nodes/0/next",
                   "links to itself"},
        BrokenCase{"branch to itself",
                   [](json& d) {
                       // The id exists, so a check for unknown nodes would let this through; a
                       // branch has to be compared with the node it starts from.
                       json n = node("a", {10, -120}, nullptr);
                       n["connected"] = {"a"};
                       d["nodes"] = {n};
                   },
                   "/nodes/0/connected/0", "links to itself"},
        BrokenCase{"duplicate node id",
                   [](json& d) { d["nodes"] = {node("a", {10, -120}, nullptr), node("a", {10, -100}, nullptr)}; },
                   "/nodes/1/id", "duplicate"},
        BrokenCase{"junction point at two heights",
                   [](json& d) { d["roads"][0]["points"][1] = {-200, 30, -80}; }, "/roads/0/points/1",
                   "height differs from the junction"},
        BrokenCase{"finish line not last",
                   [](json& d) {
                       // Swapping the first and last checkpoints moves the finish line to the
                       // front and keeps the count the same, so order is all that changed. The
                       // swap needs at least two checkpoints to do anything.
                       auto& c = d["checkpoints"];
                       std::swap(c[0], c[c.size() - 1]);
                   },
                   "/checkpoints", "finish line must be the last"},
        BrokenCase{"road of one point", [](json& d) { d["roads"][2]["points"] = {{0, 0}}; }, "/roads/2/points",
                   "at least 2 points"}));

// The traffic's data: each bad value is a problem at its own path.
INSTANTIATE_TEST_SUITE_P(
    TrafficFaults, BrokenMap,
    ::testing::Values(
        BrokenCase{"traffic not an object", [](json& d) { d["traffic"] = 5; }, "/traffic", "expected an object"},
        BrokenCase{"negative pool", [](json& d) { d["traffic"]["poolSize"] = -1; }, "/traffic/poolSize", "must be 0 to 64"},
        BrokenCase{"pool too large", [](json& d) { d["traffic"]["poolSize"] = 65; }, "/traffic/poolSize", "must be 0 to 64"},
        BrokenCase{"pool as text", [](json& d) { d["traffic"]["poolSize"] = "ten"; }, "/traffic/poolSize",
                   "expected a whole number"},
        BrokenCase{"car beyond the catalogue", [](json& d) { d["traffic"]["cars"][2] = 9; }, "/traffic/cars/2",
                   "not a catalogue car (0 to 8)"},
        BrokenCase{"negative car", [](json& d) { d["traffic"]["cars"][0] = -1; }, "/traffic/cars/0", "not a catalogue car"},
        BrokenCase{"car as text", [](json& d) { d["traffic"]["cars"][1] = "sedan"; }, "/traffic/cars/1",
                   "expected a car number"},
        BrokenCase{"fractional car", [](json& d) { d["traffic"]["cars"][1] = 1.5; }, "/traffic/cars/1",
                   "expected a car number"},
        BrokenCase{"no cars", [](json& d) { d["traffic"]["cars"] = json::array(); }, "/traffic/cars", "lists no car"},
        BrokenCase{"cars not a list", [](json& d) { d["traffic"]["cars"] = "all"; }, "/traffic/cars", "expected a list"},
        BrokenCase{"too many car entries", [](json& d) { d["traffic"]["cars"] = std::vector<int>(33, 0); }, "/traffic/cars",
                   "more than 32"},
        BrokenCase{"spawn rate zero", [](json& d) { d["traffic"]["spawnRate"] = 0; }, "/traffic/spawnRate", "positive"},
        BrokenCase{"negative spawn rate", [](json& d) { d["traffic"]["spawnRate"] = -0.5; }, "/traffic/spawnRate", "positive"},
        BrokenCase{"spawn rate of a day", [](json& d) { d["traffic"]["spawnRate"] = 86400; }, "/traffic/spawnRate",
                   "0.02 to 60"},
        BrokenCase{"spawn rate beyond any number", [](json& d) { d["traffic"]["spawnRate"] = 1e300; }, "/traffic/spawnRate",
                   "out of range"},
        BrokenCase{"spawn rate as text", [](json& d) { d["traffic"]["spawnRate"] = "fast"; }, "/traffic/spawnRate",
                   "expected a number"},
        BrokenCase{"unknown spawn type", [](json& d) { d["traffic"]["spawnType"] = "random"; }, "/traffic/spawnType",
                   "unknown spawn type \"random\" (manual, auto)"},
        BrokenCase{"removal zone off the map", [](json& d) { d["traffic"]["removalZones"][0]["position"] = {5000, 0}; },
                   "/traffic/removalZones/0", "outside the terrain"},
        BrokenCase{"removal zone of no size", [](json& d) { d["traffic"]["removalZones"][0]["size"] = {0, 3, 6}; },
                   "/traffic/removalZones/0/size", "must be positive"},
        BrokenCase{"too many removal zones",
                   [](json& d) { d["traffic"]["removalZones"] = std::vector<json>(65, d["traffic"]["removalZones"][0]); },
                   "/traffic/removalZones", "more than 64"},
        BrokenCase{"gateway position as text", [](json& d) { d["gateways"][0]["position"] = "here"; },
                   "/gateways/0/position", "expected [x, z]"},
        BrokenCase{"gateway volume upside down", [](json& d) { d["gateways"][0]["size"] = {3.5, -3, 8}; },
                   "/gateways/0/size", "more than 0"},
        BrokenCase{"gateway volume over the edge", [](json& d) { d["gateways"][0]["position"] = {-699, 0}; }, "/gateways/0",
                   "volume outside the terrain"},
        BrokenCase{"gateway target unknown", [](json& d) { d["gateways"][0]["target"] = "nowhere"; }, "/gateways/0/target",
                   "unknown node \"nowhere\""},
        BrokenCase{"gateway beside a lit junction",
                   [](json& d) { d["gateways"][0] = {{"position", {-118.125, -40}}, {"heading", 0}}; }, "/gateways/0",
                   "so it would never spawn a car"},
        BrokenCase{"gateway turned round", [](json& d) { d["gateways"][0]["heading"] = 0; }, "/gateways/0/heading",
                   "faces against its lane"},
        BrokenCase{"too many gateways", [](json& d) { d["gateways"] = std::vector<json>(257, d["gateways"][0]); },
                   "/gateways", "more than 256"}));

TEST(BrokenMapText, MalformedJsonNamesLineAndColumn) {
    // A stray comma at the start of line 3.
    const std::string text = "{\n  \"name\": \"X\"\n  , , \"scene\": 2\n}\n";
    const auto problems = problemsOf(text);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("malformed JSON at line 3, column"), std::string::npos) << problems[0].message;
}

TEST(BrokenMapText, TopLevelThatIsNotAnObject) {
    // This text is valid JSON, so the check on its shape has to catch it. The problem is filed
    // under the empty path, the JSON Pointer for the whole document.
    EXPECT_TRUE(reported(problemsOf("[1, 2, 3]"), "", "expected an object"));
}

// Every cut of the real file is a malformed document; none may crash or slip through.
TEST(BrokenMapText, TruncatedFilesNeverCrash) {
    const std::string text = maptest::shippedMapText();
    // Makes at most 97 cuts whatever the file's size: 9700 bytes give a step of 101 and cuts at 0,
    // 101 and so on up to 9696. The + 1 keeps the step above zero for a text under 97 bytes. Cut 0
    // tries empty text.
    for (size_t cut = 0; cut < text.size(); cut += text.size() / 97 + 1) {
        std::vector<maps::Problem> problems;
        EXPECT_FALSE(maps::parseMap(text.substr(0, cut), "cut.json", problems)) << cut;
        EXPECT_FALSE(problems.empty()) << cut;
    }
}

TEST(BrokenMapText, LoadRefusesAndLogsFileAndPath) {
    json doc = json::parse(maptest::shippedMapText());
    doc["roads"][3].erase("width");
    const std::string path = testing::TempDir() + "/broken_roads.json";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(doc.dump().c_str(), f);
    // Closed before loading, or part of the text could still sit in the stream's buffer and the
    // loader would read a cut file.
    std::fclose(f);
    engine::log::Capture log;
    EXPECT_FALSE(maps::loadMap(path));
    // Unlike the cases above, this goes through the file loader, whose log line joins file name,
    // JSON path and message.
    EXPECT_TRUE(log.contains("broken_roads.json: /roads/3/width: missing field", "map"));

    // A missing file is refused the same way, but with no JSON path, as there is no document to
    // point into.
    EXPECT_FALSE(maps::loadMap(testing::TempDir() + "/no_such_map.json"));
    EXPECT_TRUE(log.contains("no_such_map.json: cannot open", "map"));
}

}  // namespace

namespace {

// Random damage to the real map: numbers set to extremes, list entries dropped or
// doubled. Whatever parses goes through validation, the road network and the world
// builder (a map with problems must still never crash the tools that report them).
TEST(BrokenMapText, RandomDamageNeverCrashes) {
    const json original = json::parse(maptest::shippedMapText());
    // Places are kept as JSON pointers, not references, because each round damages a new copy of
    // the document.
    std::vector<json::json_pointer> numbers, lists;
    // A std::function captured by reference lets the lambda call itself. It collects numbers at
    // any depth, and lists with at least one entry, as an empty one has nothing to drop or double.
    // A list's entries are walked too, so lists within lists are found.
    std::function<void(const json&, const json::json_pointer&)> walk = [&](const json& j, const json::json_pointer& p) {
        if (j.is_number()) numbers.push_back(p);
        if (j.is_array() && !j.empty()) lists.push_back(p);
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), p / it.key());
        if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i) walk(j[i], p / i);
    };
    walk(original, json::json_pointer());
    // Guards against a walk that found next to nothing, and against a modulo by zero when numbers
    // are drawn.
    ASSERT_GT(numbers.size(), 100u);
    // The fixed seed gives the same damage on each run, so a crash can be repeated. Adding or
    // removing a draw below shifts the ones after it and so changes the later rounds.
    std::mt19937 rng(11);
    const double extremes[] = {0.0, -1.0, 1e9, -1e9, 0.001, 3.0};
    for (int round = 0; round < 40; ++round) {
        json doc = original;
        for (int k = 0; k < 12; ++k) {
            const auto& p = numbers[rng() % numbers.size()];
            if (doc.contains(p)) doc[p] = extremes[rng() % 6];
        }
        for (int k = 0; k < 3; ++k) {
            const auto& p = lists[rng() % lists.size()];
            // An earlier erase may have removed this list or shifted its neighbours, so that
            // /roads/3 now means the old road 4 or nothing. A path that no longer leads to a list
            // with entries uses up its turn without an edit.
            if (!doc.contains(p) || !doc[p].is_array() || doc[p].empty()) continue;
            const size_t i = rng() % doc[p].size();
            // An odd draw drops the entry; an even one adds a copy at the end of the list, which
            // can produce duplicates such as repeated ids.
            if (rng() % 2) doc[p].erase(i);
            else doc[p].push_back(doc[p][i]);
        }
        std::vector<maps::Problem> problems;
        const auto map = maps::parseMap(doc.dump(), "damaged.json", problems);
        if (!map) continue;
        (void)maps::validateMap(*map);
        // A new scene for each round keeps earlier worlds out of this one. The world is built
        // whatever the validator found, so the builder meets maps that loadMap would refuse.
        engine::Scene scene("damaged");
        const maps::MapWorld world = maps::buildMapWorld(scene, *map);
        EXPECT_TRUE(world.root);
    }
}

}  // namespace
