// The pedestrians' places on a small crossroads map: path nodes, chatting places and
// crossings are accepted on the walkable area (pavements, crossings, squares) and refused
// off it, by the validator and by the mapcheck tool; the pool size is read and bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <nlohmann/json.hpp>

#include "scenes/maps/MapValidation.h"

namespace {

using nlohmann::json;

// A flat square with one lit crossroads of 7 m roads with 3 m pavements: kerbs 3.5 m and
// pavement edges 6.5 m either side of the centre lines; a pavement line 5 m off.
json crossroads() {
    // Points here are x then z, so the EW road runs along z = 0 and the path at z = 5 lies on its
    // pavement, between 3.5 and 6.5. The path changes sides at x = -50, where the crossing is; its
    // 9 m side reaches 4.5 m either way, past both kerbs. Moving any of these shifts the margins
    // that the cases below rely on.
    return json::parse(R"({
      "name": "X", "scene": 9, "track": 4,
      "terrain": {"origin": [-300, -200], "size": [600, 400], "cellSize": 4},
      "roads": [
        {"name": "EW", "lanes": 1, "width": 7, "pavement": 3, "points": [[-250, 0], [0, 0], [250, 0]]},
        {"name": "NS", "lanes": 1, "width": 7, "pavement": 3, "points": [[0, -150], [0, 0], [0, 150]]}
      ],
      "starts": [{"kind": "normal", "position": [-100, -1.75], "heading": 90},
                 {"kind": "race", "position": [-90, -1.75], "heading": 90},
                 {"kind": "drag", "position": [-80, -1.75], "heading": 90},
                 {"kind": "parking", "position": [-70, -1.75], "heading": 90}],
      "pedestrianPaths": [{"points": [[-100, 5], [-50, 5], [-50, -5], [-20, -5]]}],
      "chatGroups": [{"focus": [-80, -5], "places": [[-81, -5], [-79, -5]]}],
      "crossings": [{"position": [-50, 0], "size": [2.5, 3, 9]}],
      "walkable": [{"points": [[-60, 7], [-40, 7], [-40, 30], [-60, 30]]}]
    })");
}

// Gathers what the parser and the validator report into one list, so a case need not know which of
// them refuses the map. When parsing yields no map there is nothing to validate, and the parser's
// problems are returned alone.
std::vector<maps::Problem> check(const json& doc, std::vector<maps::Problem>* readProblems = nullptr) {
    std::vector<maps::Problem> problems;
    auto map = maps::parseMap(doc.dump(), "x.json", problems);
    if (readProblems) *readProblems = problems;
    if (!map) return problems;
    std::vector<maps::Problem> out = maps::validateMap(*map);
    out.insert(out.end(), problems.begin(), problems.end());
    return out;
}

std::string describe(const std::vector<maps::Problem>& ps) {
    std::string s;
    for (const maps::Problem& p : ps) s += "  " + p.path + ": " + p.message + "\n";
    return s;
}

// One edit to a fresh crossroads map and the verdict it must bring. A null path means the edited
// map must pass without any problem.
struct Case {
    const char* name;
    std::function<void(json&)> change;
    const char* path;  // the problem expected, or none
};

class PedestrianPlaces : public ::testing::TestWithParam<Case> {};

TEST_P(PedestrianPlaces, AreJudgedByTheWalkableArea) {
    json doc = crossroads();
    GetParam().change(doc);
    const auto problems = check(doc);
    if (!GetParam().path) {
        EXPECT_TRUE(problems.empty()) << describe(problems);
        return;
    }
    // Exactly one problem is wanted, so a fault that sets off follow-on reports fails too. The
    // assertion also stops the test before problems[0] is read from an empty list.
    ASSERT_EQ(problems.size(), 1u) << describe(problems);
    EXPECT_EQ(problems[0].path, GetParam().path) << describe(problems);
}

// The numbers sit close to the limits. A node at z = 1 is inside the 3.5 m kerb and refused, yet
// passes at x = -50 on the crossing, where a chatting place is still refused. At z = 8 it is
// beyond the 6.5 m pavement edge. A 5 m crossing reaches only 2.5 m from the centre line, short of
// the kerb.
INSTANTIATE_TEST_SUITE_P(
    Cases, PedestrianPlaces,
    ::testing::Values(
        Case{"AsGiven", [](json&) {}, nullptr},
        Case{"NodeOnTheCarriageway", [](json& d) { d["pedestrianPaths"][0]["points"][1] = {-60, 1}; },
             "/pedestrianPaths/0/points/1"},
        Case{"NodeOnACrossing", [](json& d) { d["pedestrianPaths"][0]["points"][1] = {-50, 1}; }, nullptr},
        Case{"NodeRoundAJunctionCorner", [](json& d) { d["pedestrianPaths"][0]["points"][0] = {-5.5, 5.5}; }, nullptr},
        Case{"NodeOnTheGrassBehindThePavement", [](json& d) { d["pedestrianPaths"][0]["points"][0] = {-100, 8}; },
             "/pedestrianPaths/0/points/0"},
        Case{"NodeOnASquare", [](json& d) { d["pedestrianPaths"][0]["points"][0] = {-50, 20}; }, nullptr},
        Case{"ChatPlaceOffThePavement", [](json& d) { d["chatGroups"][0]["places"][1] = {-79, -8}; },
             "/chatGroups/0/places/1"},
        Case{"ChatGroupOnTheCarriageway",
             [](json& d) { d["chatGroups"][0] = {{"focus", {-80, -1}}, {"places", {{-81, -5}}}}; },
             "/chatGroups/0/focus"},
        Case{"ChatPlaceOnACrossingIsInTheRoad", [](json& d) { d["chatGroups"][0]["places"][0] = {-50, 1}; },
             "/chatGroups/0/places/0"},
        Case{"CrossingShortOfThePavement", [](json& d) { d["crossings"][0]["size"] = {2.5, 3, 5}; }, "/crossings/0"},
        Case{"CrossingAlongTheRoad", [](json& d) { d["crossings"][0]["yaw"] = 90; }, "/crossings/0"},
        Case{"NodeInTheMiddleOfALargeSquare",
             [](json& d) {
                 // The node at (-150, 100) is 80 m from the nearest edge of this square, so it
                 // passes only if the whole interior counts as walkable, not just a strip along
                 // the outline.
                 d["walkable"].push_back({{"points", {{-280, 20}, {-10, 20}, {-10, 190}, {-280, 190}}}});
                 d["pedestrianPaths"][0]["points"][0] = {-150, 100};
             },
             nullptr},
        Case{"ASquareWithTooManyCorners",
             [](json& d) {
                 json ring = json::array();
                 // 65 steps of 0.0966 radians make about 6.279, just under a full turn, so the
                 // ring neither repeats its first corner nor overlaps itself. It is appended after
                 // the map's own square, hence index 1 in the expected path.
                 for (int k = 0; k < 65; ++k)
                     ring.push_back({-50 + 10 * std::cos(k * 0.0966), 40 + 10 * std::sin(k * 0.0966)});
                 d["walkable"].push_back({{"points", ring}});
             },
             "/walkable/1/points"},
        Case{"PoolSizeTooLarge", [](json& d) { d["pedestrians"] = {{"poolSize", 5000}}; }, "/pedestrians/poolSize"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(PedestrianData, PoolSizeIsReadAndDefaults) {
    std::vector<maps::Problem> problems;
    auto plain = maps::parseMap(crossroads().dump(), "x.json", problems);
    ASSERT_TRUE(plain);
    // The map has no "pedestrians" entry, so 50 is the default.
    EXPECT_EQ(plain->pedestrians.poolSize, 50);
    json doc = crossroads();
    doc["pedestrians"] = {{"poolSize", 12}};
    auto set = maps::parseMap(doc.dump(), "x.json", problems);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->pedestrians.poolSize, 12);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST(PedestrianData, MapcheckRefusesAPedestrianOffTheWalkableArea) {
    std::string bin = TARMAC_BINARY;
    // Cuts the path at the last "/src/app/" to get the build root: /b/src/app/x gives
    // /b/tools/mapcheck.
    const std::string tool = bin.substr(0, bin.rfind("/src/app/")) + "/tools/mapcheck";
    auto run = [](const std::string& command) {
        // system() returns a wait status, not an exit code. A command that did not exit normally
        // gives -1, which matches neither result expected below.
        const int status = std::system((command + " > /dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    if (run("test -x " + tool) != 0) GTEST_SKIP() << "mapcheck not built at " << tool;
    auto write = [](const json& doc, const char* name) {
        const std::string path = testing::TempDir() + "/" + name;
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs(doc.dump(1).c_str(), f);
            std::fclose(f);
        }
        return path;
    };
    json off = crossroads();
    // One metre from the centre line is on the carriageway.
    off["chatGroups"][0]["places"][0] = {-81, -1};
    // The unchanged map must pass first, so that the refusal below can be put down to the moved
    // place.
    EXPECT_EQ(run(tool + " " + write(crossroads(), "peds_ok.json")), 0);
    EXPECT_EQ(run(tool + " " + write(off, "peds_off.json")), 1);
}

}  // namespace
