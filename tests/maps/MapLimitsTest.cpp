// Maps that would exhaust memory or time, or that are not playable, get the same verdict
// from the game's loader and from mapcheck: refused, with the reason. Each case breaks
// the shipped map in one way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "maps/MapTestSupport.h"
#include "scenes/MapScene.h"
#include "scenes/maps/MapData.h"

namespace {

using json = nlohmann::json;

// The code stays -1 if the tool could not be started or did not exit normally, which matches no
// expected code.
struct ToolRun {
    int code = -1;
    std::string out;
};

// Finds the tool from the game binary's path: everything before the last "/src/app/" plus
// "/tools/mapcheck". Error output is merged into the same pipe, so a reason is found whichever
// stream it is printed on. If the tool is not there, the shell's own exit code fails the test.
ToolRun mapcheck(const std::string& file) {
    std::string bin = TARMAC_BINARY;
    const std::string tool = bin.substr(0, bin.rfind("/src/app/")) + "/tools/mapcheck";
    ToolRun r;
    FILE* p = popen((tool + " '" + file + "' 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads to the end of the output before pclose, which waits for the tool to finish: a tool
    // blocked on a full pipe would never exit.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Starting from json::array() makes zero copies an empty list instead of null.
json repeated(const json& item, size_t n) {
    json a = json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(item);
    return a;
}

// One way to break the map. The damage edits a parsed copy in place, and the test accepts the
// reason in whichever problem holds it, not just the first.
struct Case {
    const char* name;
    std::function<void(json&)> damage;
    const char* reason;  // a part of the first problem
    int toolCode;        // mapcheck: 1 problems, 2 unreadable
};

const Case Cases[] = {
    {"TwoHundredThousandTallBuildings",
     [](json& d) {
         // About 48 bytes for each building make over 9 MB of text, so the file size is refused
         // although the height and the count are out of range as well.
         d["buildings"] = repeated({{"position", {0, 0}}, {"size", {20, 20}}, {"height", 1000}}, 200000);
     },
     "the file is larger than 4 MB", 2},
    {"OneBuildingAKilometreTall", [](json& d) { d["buildings"][0]["height"] = 1000; },
     "height 1000 m is outside 0 to 300 m", 1},
    {"SixThousandBuildings",
     [](json& d) { d["buildings"] = repeated({{"position", {0, 0}}, {"size", {9, 9}}, {"height", 9}}, 6000); },
     "6000 buildings (at most 5000)", 1},
    {"ARoadOfThreeThousandPoints",
     [](json& d) {
         // x alternates between -200 and -199 while z creeps up by 0.1, so no point repeats the
         // one before it and the count is what gets refused.
         json pts = json::array();
         for (int i = 0; i < 3000; ++i) pts.push_back({-200 + (i % 2), -160 + i * 0.1});
         d["roads"][0]["points"] = pts;
     },
     "3000 points (at most 2000)", 1},
    {"TwentyFiveThousandTrees",
     [](json& d) { d["trees"] = repeated({{"position", {0, 0}}, {"height", 8}}, 25000); },
     "25000 trees (at most 20000)", 1},
    {"AHugeTerrain", [](json& d) { d["terrain"]["size"] = {20000, 20000}; }, "height samples (at most", 1},
    {"TooManyTrianglesTogether",
     [](json& d) {
         // 4995 / 5 = 999 cells, so 1000 samples a side. The 20000 trees below are exactly as many
         // as a map may have, which leaves the sum to break the limit.
         d["terrain"]["size"] = {4995, 4995};  // a million samples at 5 m
         d["trees"] = repeated({{"position", {0, 0}}, {"height", 8}}, 20000);
         d["furniture"] = repeated({{"kind", "bench"}, {"position", {0, 0}}, {"yaw", 0}}, 5000);
     },
     "triangles to build (at most 3000000)", 1},
    // Each within its own limits, but their windows alone would be hundreds of millions of
    // triangles.
    {"FiveThousandTowersOfWindows",
     [](json& d) {
         // 5000 buildings and 300 m are both the largest values allowed, so neither of those
         // checks answers first.
         d["buildings"] = repeated({{"position", {0, 0}}, {"size", {400, 400}}, {"height", 300}}, 5000);
     },
     "triangles to build (at most 3000000)", 1},
    {"ARoadOfTwoIdenticalPoints", [](json& d) { d["roads"][0]["points"] = {{-200, -160}, {-200, -160}}; },
     "the same place as the point before it", 1},
    {"NoStartPoints", [](json& d) { d["starts"] = json::array(); }, "missing start point", 1},
    {"NoRoads", [](json& d) { d["roads"] = json::array(); }, "a map needs at least one road", 1},
    {"DuplicateNodeIds",
     [](json& d) {
         d["nodes"] = {{{"id", "a"}, {"position", {-200, -150}}}, {{"id", "a"}, {"position", {-200, -140}}}};
     },
     "duplicate node id", 1},
};

TEST(MapLimits, GameAndMapcheckRefuseTheSameMapsWithTheReason) {
    const json shipped = json::parse(maptest::shippedMapText());
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one case's damage does not carry over to the next.
        json doc = shipped;
        c.damage(doc);
        const std::string path = testing::TempDir() + "/limits_" + c.name + ".json";
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before the loader and the tool read it.
        std::ofstream(path) << doc.dump();

        std::vector<maps::Problem> problems;
        EXPECT_FALSE(maps::loadMap(path, &problems));
        // Stops here on an empty list, because the message below calls front().
        ASSERT_FALSE(problems.empty());
        bool named = false;
        for (const maps::Problem& p : problems) named = named || p.message.find(c.reason) != std::string::npos;
        EXPECT_TRUE(named) << "first problem: " << problems.front().path << ": " << problems.front().message;

        // The tool reads the same file as the loader and must print the same reason. Its exit code
        // also tells an unreadable file (2) from a readable map with problems (1).
        const ToolRun tool = mapcheck(path);
        EXPECT_EQ(tool.code, c.toolCode) << tool.out.substr(0, 400);
        EXPECT_NE(tool.out.find(c.reason), std::string::npos) << tool.out.substr(0, 400);
        std::remove(path.c_str());
    }
}

// The game does not build such a map: it shows why and goes back to the menu.
TEST(MapLimits, TheMapSceneShowsTheReasonInsteadOfBuildingTheMap) {
    json doc = json::parse(maptest::shippedMapText());
    doc["buildings"][0]["height"] = 1000;
    const std::string path = testing::TempDir() + "/limits_scene.json";
    std::ofstream(path) << doc.dump();
    engine::Scene scene("map", 2);
    // A refused map returns false, yet the scene is not left empty: it holds the "Reason" text
    // checked next.
    EXPECT_FALSE(scenes::buildMapScene(scene, 2, path));
    const engine::Object* reason = scene.find("Reason");
    ASSERT_NE(reason, nullptr);
    // The whole text is compared: the problem's path, a colon and its message, so a change of
    // wording in the validator has to be made here too.
    EXPECT_EQ(reason->getComponent<engine::ui::Text>()->text,
              "/buildings/0/height: beyond the map limits: height 1000 m is outside 0 to 300 m");
    EXPECT_EQ(scene.find("Player"), nullptr) << "nothing of the map was built";
    std::remove(path.c_str());
}

}  // namespace
