// A map's red-and-white kerbs: what the reader and the validator refuse, and the blocks the
// world builder lays on the road, solid and named as kerbs for the wheels.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"

namespace {

using nlohmann::json;

// A straight 13 m road along x at y = 5 on flat ground, a kerb along its right-hand edge
// (south, z < 0) and another round a corner of two segments.
json kerbMap() {
    return json::parse(R"({
      "name": "K", "scene": 9, "track": 4,
      "terrain": {"origin": [-100, -100], "size": [200, 200], "cellSize": 4, "baseHeight": 5},
      "roads": [{"lanes": 1, "width": 13, "pavement": 0, "points": [[-80, 0], [0, 0], [80, 0]]}],
      "starts": [{"kind": "normal", "position": [-60, -3.25], "heading": 90}],
      "activities": [],
      "kerbs": [{"points": [[-15, -5.9], [15, -5.9]], "width": 1.2},
                {"points": [[20, 5.9], [40, 5.9], [40, 25.9]]}]
    })");
}

std::vector<maps::Problem> check(const json& doc) {
    std::vector<maps::Problem> problems;
    maps::checkMap(doc.dump(), "k.json", problems);
    return problems;
}

TEST(Kerbs, ReadWithTheirPointsAndWidth) {
    std::vector<maps::Problem> problems;
    const auto map = maps::checkMap(kerbMap().dump(), "k.json", problems);
    ASSERT_TRUE(map);
    for (const maps::Problem& p : problems) ADD_FAILURE() << p.path << ": " << p.message;
    ASSERT_EQ(map->kerbs.size(), 2u);
    EXPECT_EQ(map->kerbs[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(map->kerbs[0].width, 1.2f);
    EXPECT_FLOAT_EQ(map->kerbs[1].width, 1.0f);  // the default
}

TEST(Kerbs, BadKerbsAreReportedByPath) {
    const struct {
        const char* what;
        json kerb;
        const char* path;
    } cases[] = {
        {"one point", {{"points", {{0, -5.9}}}}, "/kerbs/0/points"},
        {"no points", {{"width", 1.0}}, "/kerbs/0/points"},
        {"a point that is no pair", {{"points", {{0, -5.9}, "here"}}}, "/kerbs/0/points/1"},
        {"too narrow", {{"points", {{0, -5.9}, {10, -5.9}}}, {"width", 0.1}}, "/kerbs/0/width"},
        {"too wide", {{"points", {{0, -5.9}, {10, -5.9}}}, {"width", 5}}, "/kerbs/0/width"},
        {"off the terrain", {{"points", {{0, -5.9}, {150, -5.9}}}}, "/kerbs/0/points/1"},
        // Hundreds of kilometres of blocks are refused before anything is built.
        {"beyond the limits", {{"points", {{-90000, 0}, {90000, 0}, {-90000, 0}}}}, "/kerbs"},
    };
    for (const auto& c : cases) {
        json doc = kerbMap();
        doc["kerbs"] = json::array({c.kerb});
        const std::vector<maps::Problem> problems = check(doc);
        bool found = false;
        for (const maps::Problem& p : problems) found = found || p.path == c.path;
        EXPECT_TRUE(found) << c.what << ": no problem at " << c.path
                           << (problems.empty() ? std::string(" (none at all)") : ", first " + problems.front().path);
    }
}

class KerbWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<maps::Problem> problems;
        const auto map = maps::checkMap(kerbMap().dump(), "k.json", problems);
        ASSERT_TRUE(map && problems.empty());
        auto s = std::make_unique<engine::Scene>("kerbs", 9);
        scene = s.get();
        world = maps::buildMapWorld(*scene, *map);
        const maps::RoadNetwork net = maps::buildRoadNetwork(*map);
        terrain = maps::buildTerrainGrid(map->terrain, &net);
        eng.scenes().setActive(std::move(s));
        eng.runFor(0.05);
    }
    // What a ray straight down from above (x, z) hits first.
    bool down(float x, float z, engine::RaycastHit& hit) {
        return scene->system<engine::PhysicsWorld>().raycast({x, 30.0f, z}, {0, -1, 0}, 60.0f, hit);
    }

    engine::Engine eng;
    engine::Scene* scene = nullptr;
    maps::MapWorld world;
    maps::TerrainGrid terrain;  // as levelled under the road
};

TEST_F(KerbWorld, EachKerbIsASolidMeshOfRedAndWhiteBlocks) {
    engine::Object* group = world.root->findChild(maps::RaceKerbsName);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children().size(), 2u);
    const engine::Object& kerb = *group->children().front();
    EXPECT_EQ(kerb.name, maps::KerbsName);  // so a wheel on it reads a kerb
    const auto* collider = kerb.getComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    const auto* renderer = kerb.getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->mesh());
    // 30 m in 1.5 m blocks: twenty, red and white in turn, so exactly two colours.
    std::set<std::tuple<float, float, float>> colours;
    for (const engine::Vec4& c : renderer->mesh()->colours) colours.insert({c.r, c.g, c.b});
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_EQ(renderer->mesh()->indices.size() / 3, 20u * 8u);  // each: two top halves, two sides
}

TEST_F(KerbWorld, KerbsStandJustProudOfTheRoadAlongTheirWholeLine) {
    // Along both kerbs, the bend of the second included: the kerb's top, a few centimetres
    // above the 5 m road or, where it leaves the road, above the ground; named as kerbs.
    // Beside them the road itself.
    const struct {
        engine::Vec2 at;
        float under;
    } onKerb[] = {{{-14.0f, -5.9f}, 5.0f}, {{0.3f, -5.9f}, 5.0f}, {{14.5f, -5.9f}, 5.0f}, {{21.0f, 5.9f}, 5.0f},
                  {{39.9f, 6.0f}, 5.0f},   {{40.4f, 5.5f}, 5.0f}, {{40.0f, 20.0f}, terrain.heightAt(40.0f, 20.0f)}};
    for (const auto& k : onKerb) {
        const engine::Vec2 p = k.at;
        engine::RaycastHit hit;
        ASSERT_TRUE(down(p.x, p.y, hit)) << p.x << ", " << p.y;
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->object().name, maps::KerbsName) << p.x << ", " << p.y;
        EXPECT_GT(hit.point.y, k.under + 0.005f) << p.x << ", " << p.y;
        EXPECT_LT(hit.point.y, k.under + 0.08f) << p.x << ", " << p.y;
    }
    engine::RaycastHit hit;
    ASSERT_TRUE(down(0.0f, -3.25f, hit));  // the lane beside the kerb
    EXPECT_NE(hit.collider->object().name, maps::KerbsName);
    ASSERT_TRUE(down(-30.0f, -5.9f, hit));  // the edge before the kerb starts
    EXPECT_NE(hit.collider->object().name, maps::KerbsName);
}

}  // namespace
