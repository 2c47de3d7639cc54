// The edges of MOUNTAIN CITY and its car park: a car driven flat out in a straight line from
// the start stays in the world, one that falls out of it anyway is put back on the nearest
// road, and the parking run's spaces are off the road, in a car park.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "challenges/ParkingChallenge.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "scenes/WorldBounds.h"
#include "support/HeadlessGame.h"
#include "support/TiltDriver.h"
#include "state/Keys.h"

namespace {

// MOUNTAIN CITY without traffic, its player's car spawned, after what `prepare` stores.
class OnTheMap : public ::testing::Test {
protected:
    virtual void prepare() {}
    void SetUp() override {
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        game.store->setInt(keys::TrafficDensity, 0);
        prepare();
        scene = game.startMountainCity();
        ASSERT_NE(scene, nullptr);
        car = scene->findWithTag("Player");
        ASSERT_NE(car, nullptr);
    }
    test_support::HeadlessGame game{"onthemap"};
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

TEST_F(WorldEdge, TwoMinutesFlatOutInAStraightLineNeverLeaveTheWorld) {
    engine::log::Capture log;
    engine::InputModule::injectKey(engine::Key::W, true);
    float furthest = car->transform().position().x;
    for (int f = 0; f < 60 * 120; ++f) {
        game.eng.frame(1.0f / 60.0f);
        const engine::Vec3 p = car->transform().position();
        ASSERT_FALSE(bounds->outside(p)) << "left the world at frame " << f << ": " << p.x << ", " << p.y << ", " << p.z;
        furthest = std::max(furthest, p.x);
    }
    engine::InputModule::injectKey(engine::Key::W, false);
    EXPECT_GT(furthest, 600.0f) << "the drive reached the map's east edge";
    EXPECT_FALSE(log.contains("left the world")) << "the wall held the car, no rescue needed";
}

TEST_F(WorldEdge, ACarUnderTheGroundIsPutBackOnTheNearestRoadFacingAlongIt) {
    engine::log::Capture log;
    auto* body = car->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    const engine::Vec3 lost{150.0f, bounds->floorY - 50.0f, -120.0f};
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

}  // namespace

namespace {

// The parking run on MOUNTAIN CITY: its spaces lie in a car park off the road, so holding
// the throttle from the start counts none; steering into one, as a player does, counts it.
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

TEST_F(CarPark, HoldingTheThrottleFromTheStartCountsNoSpace) {
    engine::InputModule::injectKey(engine::Key::W, true);
    game.eng.runFor(12.0);
    engine::InputModule::injectKey(engine::Key::W, false);
    EXPECT_GT(car->transform().position().x, -40.0f) << "the car drove off down the road";
    EXPECT_EQ(tally->parks, 0);
}

TEST_F(CarPark, SteeringIntoTwoSpacesCountsTwo) {
    // Along Road -160, right into the car park's aisle, left into the east row's first space
    // and stop there; then R and straight back across the aisle into the west row's space
    // opposite.
    const engine::Vec2 route[] = {{-13.0f, -161.9f}, {-10.0f, -186.0f}, {0.8f, -186.0f}};
    const float westSpaceX = -20.8f;
    int leg = 0;
    bool reversing = false;
    test_support::TiltDriver driver;
    // Speed for what is left of the way: slow for the last metres, a stop on the mark.
    auto approach = [](float left) { return left > 2.5f ? 1.5f : left > 0.35f ? 0.6f : 0.0f; };
    for (int f = 0; f < 60 * 90 && tally->parks < 2; ++f) {
        const engine::Vec3 p = car->transform().position();
        const float v = engine::prefs().getFloat(keys::CarSpeed);
        float target = 0.0f;
        if (tally->parks == 0) {
            const engine::Vec2 to = route[leg] - engine::Vec2(p.x, p.z);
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
            target = reversing ? approach(p.x - westSpaceX) : 0.0f;
            // Backing along z = -186: the tail aims 6 m down that line, the wheel turned the
            // other way round as in any car going backwards.
            driver.steerTowards(*car, {-6.0f, route[2].y - p.z}, 2.5f, true);
        }
        driver.holdSpeed(v, target, 0.3f, 1.0f);
        game.eng.frame(1.0f / 60.0f);
    }
    driver.release();
    EXPECT_EQ(tally->parks, 2) << "the car stands at " << car->transform().position().x << ", "
                               << car->transform().position().z;
}

}  // namespace
