// The edges of MOUNTAIN CITY: a car driven flat out in a straight line from the start stays
// in the world, and one that falls out of it anyway is put back on the nearest road.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "scenes/WorldBounds.h"
#include "support/HeadlessGame.h"
#include "state/Keys.h"

namespace {

class WorldEdge : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        game.store->setInt(keys::TrafficDensity, 0);
        scene = game.startMountainCity();
        ASSERT_NE(scene, nullptr);
        bounds = scene->findComponent<scenes::WorldBounds>();
        ASSERT_NE(bounds, nullptr);
        car = scene->findWithTag("Player");
        ASSERT_NE(car, nullptr);
    }
    test_support::HeadlessGame game{"worldedge"};
    engine::Scene* scene = nullptr;
    scenes::WorldBounds* bounds = nullptr;
    engine::Object* car = nullptr;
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
