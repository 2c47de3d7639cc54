// The edges of every map and their car parks: a car driven flat out in a straight line from
// the start stays in the world, one that falls out of it anyway is put back on the nearest
// road, and the parking run's spaces are off the road, in a car park.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "challenges/ParkingChallenge.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "scenes/WorldBounds.h"
#include "scenes/maps/MapData.h"
#include "support/HeadlessGame.h"
#include "support/TiltDriver.h"
#include "state/Keys.h"

namespace {

struct MapCase {
    int scene;
    const char* name;
    float reach;  // how far from the start the straight drive gets before an edge holds it
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

constexpr auto caseName = test_support::mapCaseName<::testing::TestParamInfo<MapCase>>;

// A map scene without traffic, its player's car spawned, after what `prepare` stores.
class OnTheMap : public ::testing::TestWithParam<MapCase> {
protected:
    virtual void prepare() {}
    void SetUp() override {
        const std::string path = scenes::mapPath(GetParam().scene);
        ASSERT_TRUE(std::filesystem::exists(path)) << "not shipped: " << path;
        auto loaded = maps::loadMap(path);
        ASSERT_TRUE(loaded.has_value());
        map = std::move(*loaded);
        game.store->setInt(keys::TrafficDensity, 0);
        prepare();
        scene = game.startMap(GetParam().scene);
        ASSERT_NE(scene, nullptr);
        car = scene->findWithTag("Player");
        ASSERT_NE(car, nullptr);
    }
    test_support::HeadlessGame game{"onthemap"};
    maps::MapData map;
    engine::Scene* scene = nullptr;
    engine::Object* car = nullptr;
};

class WorldEdge : public OnTheMap {
protected:
    void SetUp() override {
        OnTheMap::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        bounds = scene->findComponent<scenes::WorldBounds>();
        ASSERT_NE(bounds, nullptr);
    }
    scenes::WorldBounds* bounds = nullptr;
};

TEST_P(WorldEdge, TwoMinutesFlatOutInAStraightLineNeverLeaveTheWorld) {
    engine::log::Capture log;
    engine::InputModule::injectKey(engine::Key::W, true);
    const engine::Vec3 start = car->transform().position();
    float furthest = 0.0f;
    for (int f = 0; f < 60 * 120; ++f) {
        game.eng.frame(1.0f / 60.0f);
        const engine::Vec3 p = car->transform().position();
        ASSERT_FALSE(bounds->outside(p)) << "left the world at frame " << f << ": " << p.x << ", " << p.y << ", " << p.z;
        furthest = std::max(furthest, std::hypot(p.x - start.x, p.z - start.z));
    }
    engine::InputModule::injectKey(engine::Key::W, false);
    EXPECT_GT(furthest, GetParam().reach) << "the drive reached the map's edge";
    EXPECT_FALSE(log.contains("left the world")) << "the edge held the car, no rescue needed";
}

TEST_P(WorldEdge, ACarUnderTheGroundIsPutBackOnTheNearestRoadFacingAlongIt) {
    engine::log::Capture log;
    auto* body = car->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // Under the middle of the world, far below its floor.
    const engine::Vec2 mid = (bounds->min + bounds->max) * 0.5f;
    const engine::Vec3 lost{mid.x + 37.0f, bounds->floorY - 50.0f, mid.y - 23.0f};
    body->setPosition(lost);
    body->setVelocity({0.0f, -60.0f, 0.0f});
    game.eng.runFrames(3);
    const engine::Vec3 p = car->transform().position();
    EXPECT_FALSE(bounds->outside(p));
    const scenes::WorldBounds::RoadSpot* road = bounds->nearestRoad(lost);
    ASSERT_NE(road, nullptr);
    EXPECT_LT(std::hypot(p.x - road->position.x, p.z - road->position.z), 1.0f);
    EXPECT_NEAR(p.y, road->position.y, 1.5f);
    EXPECT_GT(glm::dot(car->transform().forward(), road->rotation * engine::Vec3(0, 0, 1)), 0.95f) << "along the road";
    EXPECT_LT(glm::length(body->velocity()), 3.0f);
    EXPECT_TRUE(log.contains("left the world", "map"));
}

const MapCase AllMaps[] = {{2, "MOUNTAIN CITY", 600.0f}, {3, "HILL TOWN", 900.0f}, {4, "LOOP TOWN", 250.0f},
                           {5, "RACE TRACK", 600.0f}};
INSTANTIATE_TEST_SUITE_P(Maps, WorldEdge, ::testing::ValuesIn(AllMaps), caseName);

}  // namespace

namespace {

// The parking run: its spaces lie in a car park off the road, so holding the throttle from
// the start counts none; steering into one, as a player does, counts it.
class CarPark : public OnTheMap {
protected:
    void prepare() override {
        game.store->setInt(keys::ChallengeType, 7);
        game.store->setInt(keys::Steering, 2);  // steered through the tilt input
    }
    void SetUp() override {
        OnTheMap::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tally = scene->findComponent<challenges::ParkingSpotsManager>();
        ASSERT_NE(tally, nullptr);
    }
    challenges::ParkingSpotsManager* tally = nullptr;
};

TEST_P(CarPark, HoldingTheThrottleFromTheStartCountsNoSpace) {
    const engine::Vec3 start = car->transform().position();
    engine::InputModule::injectKey(engine::Key::W, true);
    game.eng.runFor(12.0);
    engine::InputModule::injectKey(engine::Key::W, false);
    const engine::Vec3 p = car->transform().position();
    EXPECT_GT(std::hypot(p.x - start.x, p.z - start.z), 30.0f) << "the car drove off down the road";
    EXPECT_EQ(tally->parks, 0);
}

// The way in, from the map's data: along the start's road to just short of the car park's
// mouth, down its aisle to the row of spaces nearest the mouth, and into the space on one
// side of it; then back across the aisle into the space opposite.
struct ParkingRoute {
    engine::Vec2 way[3];
    engine::Vec2 opposite;
};

bool routeOf(const maps::MapData& map, ParkingRoute& r) {
    const maps::StartPoint* start = map.start(maps::StartPoint::Kind::Parking);
    const maps::RoadData* park = nullptr;
    for (const maps::RoadData& rd : map.roads)
        if (rd.carPark && rd.points.size() >= 2) park = &rd;
    if (!start || !park || map.parkingSpaces.size() < 2) return false;
    const float h = glm::radians(start->heading);
    const engine::Vec2 fw{std::sin(h), std::cos(h)};
    const engine::Vec2 mouth = park->points.front().xz;
    const engine::Vec2 aisle = glm::normalize(park->points[1].xz - mouth);
    const maps::ParkingSpaceData* a = nullptr;
    for (const maps::ParkingSpaceData& s : map.parkingSpaces)
        if (!a || glm::dot(s.centre - mouth, aisle) < glm::dot(a->centre - mouth, aisle) - 0.1f) a = &s;
    const maps::ParkingSpaceData* b = nullptr;
    const engine::Vec2 side{-aisle.y, aisle.x};
    for (const maps::ParkingSpaceData& s : map.parkingSpaces)
        if (std::fabs(glm::dot(s.centre - a->centre, aisle)) < 0.5f && glm::dot(s.centre - a->centre, side) *
                                                                              glm::dot(a->centre - mouth, side) < 0.0f)
            b = &s;
    if (!b) return false;
    const float row = glm::dot(a->centre - mouth, aisle);
    r.way[0] = start->position + fw * (glm::dot(mouth - start->position, fw) - 3.0f);
    r.way[1] = mouth + aisle * row;
    r.way[2] = a->centre;
    r.opposite = b->centre;
    return true;
}

TEST_P(CarPark, SteeringIntoTwoSpacesCountsTwo) {
    ParkingRoute route;
    ASSERT_TRUE(routeOf(map, route)) << "a parking start, a car park and a pair of spaces across its aisle";
    int leg = 0;
    bool reversing = false;
    test_support::TiltDriver driver;
    // Speed for what is left of the way: slow for the last metres, a stop on the mark.
    auto approach = [](float left) { return left > 2.5f ? 1.5f : left > 0.35f ? 0.6f : 0.0f; };
    const engine::Vec2 across = glm::normalize(route.opposite - route.way[2]);
    const engine::Vec2 along{-across.y, across.x};
    for (int f = 0; f < 60 * 90 && tally->parks < 2; ++f) {
        const engine::Vec3 p3 = car->transform().position();
        const engine::Vec2 p{p3.x, p3.z};
        const float v = engine::prefs().getFloat(keys::CarSpeed);
        float target = 0.0f;
        if (tally->parks == 0) {
            const engine::Vec2 to = route.way[leg] - p;
            if (leg < 2 && glm::length(to) < 3.0f) ++leg;
            driver.steerTowards(*car, to, 2.5f);
            target = leg == 0 ? 7.0f : (leg == 1 ? 3.0f : approach(glm::length(to)));
        } else {
            if (!reversing && v == 0.0f) {  // parked in the first: select R
                engine::InputModule::injectKey(engine::Key::R, true);
                game.eng.frame(1.0f / 60.0f);
                engine::InputModule::injectKey(engine::Key::R, false);
                reversing = true;
            }
            target = reversing ? approach(glm::dot(route.opposite - p, across)) : 0.0f;
            // Backing across the aisle: the tail aims 6 m down the line between the two
            // spaces, the wheel turned the other way round as in any car going backwards.
            driver.steerTowards(*car, across * 6.0f + along * glm::dot(route.way[2] - p, along), 2.5f, true);
        }
        driver.holdSpeed(v, target, 0.3f, 1.0f);
        game.eng.frame(1.0f / 60.0f);
    }
    driver.release();
    EXPECT_EQ(tally->parks, 2) << "the car stands at " << car->transform().position().x << ", "
                               << car->transform().position().z;
}

// The maps whose selection ticks parking.
const MapCase ParkingMaps[] = {{2, "MOUNTAIN CITY", 0.0f}, {3, "HILL TOWN", 0.0f}, {4, "LOOP TOWN", 0.0f}};
INSTANTIATE_TEST_SUITE_P(Maps, CarPark, ::testing::ValuesIn(ParkingMaps), caseName);

}  // namespace
