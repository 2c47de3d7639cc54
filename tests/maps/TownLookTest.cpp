// The town's finished look from a small map (two crossing streets, a drive, a crossing, a
// path along one pavement and a few buildings): shop fronts on the sides that face a
// street, street furniture that keeps clear of walkers, crossings and drives, windows lit
// after dark, and the plain look with the physics unchanged at the lowest quality.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Quality.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/maps/BuildingFacade.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/StreetPropPlacement.h"
#include "state/Keys.h"

namespace {

using nlohmann::json;
using engine::Vec2;
using Kind = maps::StreetPropSpot::Kind;

// High Street runs along x (7.5 m wide, 3 m pavements: kerbs at z = +-3.75, pavement edges
// at +-6.75), Cross Street along z meets it at a lit junction at the origin, and a drive
// without pavements leaves it northwards at x = 120. People walk the south pavement at
// z = -6 and cross High Street at x = 60.
json townMap() {
    return json::parse(R"({
      "name": "T", "scene": 9, "track": 4,
      "terrain": {"origin": [-200, -200], "size": [400, 400], "cellSize": 5, "baseHeight": 5},
      "roads": [{"name": "High Street", "lanes": 1, "width": 7.5, "pavement": 3,
                 "points": [[-160, 0], [-80, 0], [0, 0], [60, 0], [120, 0], [160, 0]]},
                {"name": "Cross Street", "lanes": 1, "width": 7.5, "pavement": 3,
                 "points": [[0, -160], [0, 0], [0, 160]]},
                {"name": "Drive", "lanes": 1, "width": 6, "pavement": 0, "points": [[120, 0], [120, 60]]}],
      "starts": [{"kind": "normal", "position": [-60, -1.9], "heading": 90}],
      "activities": [],
      "buildings": [{"position": [40, -17], "size": [24, 12], "height": 22, "colour": [0.7, 0.6, 0.5]},
                    {"position": [-40, 15], "size": [10, 8], "height": 6, "colour": [0.8, 0.8, 0.7]},
                    {"position": [-100, -120], "size": [20, 20], "height": 15, "colour": [0.5, 0.5, 0.6]}],
      "pedestrianPaths": [{"points": [[10, -6], [60, -6], [110, -6]]},
                          {"points": [[60, -6], [60, 6]]}],
      "crossings": [{"position": [60, 0], "size": [4, 3, 9.1]}]
    })");
}

std::optional<maps::MapData> load(const json& doc) {
    std::vector<maps::Problem> problems;
    auto map = maps::checkMap(doc.dump(), "t.json", problems);
    for (const maps::Problem& p : problems) ADD_FAILURE() << p.path << ": " << p.message;
    return map;
}

float toSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

TEST(Facades, ShopFrontsOnlyOnSidesFacingAStreetAndPitchedRoofsOnLowHouses) {
    const auto map = load(townMap());
    ASSERT_TRUE(map);
    const maps::RoadNetwork net = maps::buildRoadNetwork(*map);
    // Sides: +Z, +X, -Z, -X of the building's own frame.
    const struct {
        const char* what;
        maps::BuildingData building;
        std::array<bool, 4> shops;
        bool pitched;
    } cases[] = {
        {"a block south of High Street", map->buildings[0], {true, false, false, false}, false},
        {"the same block turned half round", [&] { auto b = map->buildings[0]; b.yaw = 180; return b; }(),
         {false, false, true, false}, false},
        {"a block on the corner, turned to face Cross Street",
         maps::BuildingData{{15, 40}, {12, 24}, 0.0f, 20.0f, {0.5f, 0.5f, 0.5f}}, {false, false, false, true}, false},
        {"a low house north of High Street", map->buildings[1], {false, false, false, false}, true},
        {"a block out in the fields", map->buildings[2], {false, false, false, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const maps::FacadePlan plan = maps::planFacade(c.building, 0.0f, net, 1);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(plan.shopFront[size_t(s)], c.shops[size_t(s)]) << "side " << s;
        EXPECT_EQ(plan.pitchedRoof, c.pitched);
        // The door goes to the side nearest a street, a shop's among them.
        if (c.shops[0]) EXPECT_EQ(plan.doorSide, 0);
    }
    // The storeys fill the wall above the tall ground floor, on a slope from its high side.
    const maps::FacadePlan flat = maps::planFacade(map->buildings[0], 0.0f, net, 1);
    const maps::FacadePlan slope = maps::planFacade(map->buildings[0], 2.5f, net, 1);
    EXPECT_EQ(flat.upperFloors, 5);
    EXPECT_FLOAT_EQ(slope.floorY, flat.floorY + 2.5f);
    EXPECT_EQ(slope.upperFloors, flat.upperFloors);
}

TEST(StreetProps, StandOnThePavementClearOfPathsCrossingsJunctionsAndDrives) {
    const auto map = load(townMap());
    ASSERT_TRUE(map);
    const maps::RoadNetwork net = maps::buildRoadNetwork(*map);
    const std::vector<maps::StreetPropSpot> spots = maps::placeStreetProps(*map, net);
    int count[4] = {};
    for (const maps::StreetPropSpot& s : spots) {
        ++count[int(s.kind)];
        const Vec2 h = maps::streetPropHalfSize(s.kind);
        const float r = glm::radians(s.yaw);
        const Vec2 x(std::cos(r), -std::sin(r)), z(std::sin(r), std::cos(r));
        SCOPED_TRACE("prop " + std::to_string(int(s.kind)) + " at " + std::to_string(s.position.x) + ", " +
                     std::to_string(s.position.y));
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec2 p = s.position + x * (h.x * sx) + z * (h.y * sz);
                // On a pavement of High Street or Cross Street, and off the drive's verge.
                const float fromHigh = std::abs(p.y), fromCross = std::abs(p.x);
                const bool onHigh = fromHigh > 3.75f && fromHigh < 6.75f && std::abs(p.x) > 3.75f;
                const bool onCross = fromCross > 3.75f && fromCross < 6.75f && std::abs(p.y) > 3.75f;
                EXPECT_TRUE(onHigh || onCross);
                EXPECT_GT(toSegment(p, {120, 0}, {120, 60}), 3.0f + 2.5f) << "on the drive's verge";
                // Not in the crossing, nor where people wait at its ends.
                EXPECT_FALSE(std::abs(p.x - 60.0f) < 2.0f + 2.0f && std::abs(p.y) < 4.55f + 2.0f);
                EXPECT_GT(glm::length(p), 6.0f) << "in the junction's mouth";
            }
        // The walkers' lines stay clear of the whole footprint.
        for (const maps::PathData& path : map->pedestrianPaths)
            for (size_t i = 0; i + 1 < path.points.size(); ++i)
                for (float t = 0.0f; t <= 1.0f; t += 0.002f)
                    EXPECT_GE(maps::distanceToFootprint(s, glm::mix(path.points[i], path.points[i + 1], t)),
                              maps::PathClearance - 0.01f);
        // Facing the road: its own +Z points from the pavement towards the carriageway.
        const Vec2 toRoad = std::abs(s.position.y) < std::abs(s.position.x) ? Vec2(0, -s.position.y) : Vec2(-s.position.x, 0);
        const float facing = glm::dot(glm::normalize(toRoad), z);
        EXPECT_GT(s.kind == Kind::Bench ? -facing : facing, 0.99f) << "a bench turns its back to the road";
    }
    EXPECT_GT(count[int(Kind::Bench)], 2);
    EXPECT_EQ(count[int(Kind::Bin)], count[int(Kind::Bench)]) << "a bin beside each bench";
    EXPECT_GE(count[int(Kind::BusStop)], 2);
    EXPECT_GT(count[int(Kind::Lamp)], 10);
}

TEST(StreetProps, APathAlongTheKerbKeepsThatPavementFree) {
    json doc = townMap();
    doc["pedestrianPaths"] = json::parse(R"([{"points": [[-150, -4.3], [-10, -4.3]]}])");
    const auto map = load(doc);
    ASSERT_TRUE(map);
    int south = 0, north = 0;
    for (const maps::StreetPropSpot& s : maps::placeStreetProps(*map, maps::buildRoadNetwork(*map)))
        if (s.position.x > -148.0f && s.position.x < -12.0f && std::abs(s.position.y) < 8.0f)
            ++(s.position.y < 0.0f ? south : north);
    EXPECT_EQ(south, 0);
    EXPECT_GT(north, 3) << "the other pavement keeps its furniture";
}

// Builds the fixture at a quality level, as a map scene does, and steps it a little.
class TownWorld : public ::testing::Test {
protected:
    void build(int quality) {
        engine::platform::Quality::setLevel(quality);
        const auto map = load(townMap());
        ASSERT_TRUE(map);
        auto s = std::make_unique<engine::Scene>("town", 9);
        scene = s.get();
        world = maps::buildMapWorld(*scene, *map);
        eng.scenes().setActive(std::move(s));
        eng.runFor(0.05);
    }
    void TearDown() override { engine::platform::Quality::setLevel(3); }

    size_t triangles(const char* group) const {
        size_t n = 0;
        for (engine::MeshRenderer* r : world.root->findChild(group)->getComponentsInChildren<engine::MeshRenderer>())
            if (r->mesh()) n += r->mesh()->indices.size() / 3;
        return n;
    }
    // Every collider's shape, as a list the two builds can be compared by.
    std::vector<float> colliders() const {
        std::vector<float> out;
        for (engine::BoxCollider* b : world.root->getComponentsInChildren<engine::BoxCollider>()) {
            const engine::Vec3 p = b->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z, b->size.x, b->size.y, b->size.z});
        }
        for (engine::MeshCollider* m : world.root->getComponentsInChildren<engine::MeshCollider>())
            out.push_back(float(m->indices.size()));
        return out;
    }

    engine::Engine eng;
    engine::Scene* scene = nullptr;
    maps::MapWorld world;
};

TEST_F(TownWorld, DetailAddsGeometryAndFurnitureButNoCollider) {
    build(0);
    const size_t plainBuildings = triangles("Buildings");
    const std::vector<float> plainColliders = colliders();
    EXPECT_EQ(world.root->findChild(maps::NightLightsName), nullptr);
    EXPECT_EQ(scene->find("Bus Stop"), nullptr) << "the lowest quality adds no furniture";
    EXPECT_EQ(scene->find("Stop Lines"), nullptr);

    build(3);
    EXPECT_GT(triangles("Buildings"), 3 * plainBuildings) << "windows, ledges, shop fronts and roofs";
    EXPECT_NE(scene->find("Bus Stop"), nullptr);
    EXPECT_NE(scene->find("Bin"), nullptr);
    EXPECT_NE(scene->find("Stop Lines"), nullptr) << "the lit junction's approaches";
    EXPECT_EQ(colliders(), plainColliders) << "the physics world is the same at every quality";
}

TEST_F(TownWorld, WindowsAndLampsLightUpAfterDarkAndGoOutByDay) {
    build(3);
    engine::Object* night = world.root->findChild(maps::NightLightsName);
    ASSERT_NE(night, nullptr);
    ASSERT_NE(night->findChild("Lit Windows"), nullptr);
    ASSERT_NE(night->findChild("Lamp Glows"), nullptr);
    // The lit windows are merged like the rest of the town: their own pieces draw nothing.
    for (engine::MeshRenderer* r : night->findChild("Lit Windows")->getComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_FALSE(r->enabled());
    const struct {
        float hour;
        bool lit;
    } cases[] = {{22.0f, true}, {12.0f, false}, {3.0f, true}, {8.0f, false}};
    for (const auto& c : cases) {
        engine::prefs().setFloat(keys::TimeOfDay, c.hour);
        eng.runFor(1.2);
        EXPECT_EQ(night->activeSelf(), c.lit) << "at " << c.hour << " h";
    }
}

}  // namespace
