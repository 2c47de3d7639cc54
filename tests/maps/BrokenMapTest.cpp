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
    if (map) {
        const auto more = maps::validateMap(*map);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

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

struct BrokenCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* path;
    const char* fragment;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenMap : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMap, IsReportedAtItsPath) {
    const BrokenCase& c = GetParam();
    json doc = json::parse(maptest::shippedMapText());
    c.breakIt(doc);
    const auto problems = problemsOf(doc.dump(1));
    EXPECT_TRUE(reported(problems, c.path, c.fragment)) << "wanted " << c.path << ": " << c.fragment << "\ngot\n"
                                                         << describe(problems);
}

json node(const char* id, maps::Vec2 p, const char* next) {
    json n = {{"id", id}, {"position", {p.x, p.y}}};
    if (next) n["next"] = next;
    return n;
}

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
                       auto& c = d["checkpoints"];
                       std::swap(c[0], c[c.size() - 1]);
                   },
                   "/checkpoints", "finish line must be the last"},
        BrokenCase{"road of one point", [](json& d) { d["roads"][2]["points"] = {{0, 0}}; }, "/roads/2/points",
                   "at least 2 points"}));

TEST(BrokenMapText, MalformedJsonNamesLineAndColumn) {
    // A stray comma at the start of line 3.
    const std::string text = "{\n  \"name\": \"X\"\n  , , \"scene\": 2\n}\n";
    const auto problems = problemsOf(text);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("malformed JSON at line 3, column"), std::string::npos) << problems[0].message;
}

TEST(BrokenMapText, TopLevelThatIsNotAnObject) {
    EXPECT_TRUE(reported(problemsOf("[1, 2, 3]"), "", "expected an object"));
}

// Every cut of the real file is a malformed document; none may crash or slip through.
TEST(BrokenMapText, TruncatedFilesNeverCrash) {
    const std::string text = maptest::shippedMapText();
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
    std::fclose(f);
    engine::log::Capture log;
    EXPECT_FALSE(maps::loadMap(path));
    EXPECT_TRUE(log.contains("broken_roads.json: /roads/3/width: missing field", "map"));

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
    std::vector<json::json_pointer> numbers, lists;
    std::function<void(const json&, const json::json_pointer&)> walk = [&](const json& j, const json::json_pointer& p) {
        if (j.is_number()) numbers.push_back(p);
        if (j.is_array() && !j.empty()) lists.push_back(p);
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), p / it.key());
        if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i) walk(j[i], p / i);
    };
    walk(original, json::json_pointer());
    ASSERT_GT(numbers.size(), 100u);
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
            if (!doc.contains(p) || !doc[p].is_array() || doc[p].empty()) continue;
            const size_t i = rng() % doc[p].size();
            if (rng() % 2) doc[p].erase(i);
            else doc[p].push_back(doc[p][i]);
        }
        std::vector<maps::Problem> problems;
        const auto map = maps::parseMap(doc.dump(), "damaged.json", problems);
        if (!map) continue;
        (void)maps::validateMap(*map);
        engine::Scene scene("damaged");
        const maps::MapWorld world = maps::buildMapWorld(scene, *map);
        EXPECT_TRUE(world.root);
    }
}

}  // namespace
