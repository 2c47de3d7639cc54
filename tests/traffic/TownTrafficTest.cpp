// MOUNTAIN CITY with its traffic, as the game assembles it, headless: the same run gives the
// same world with one job thread and with four, and twice in a row; a driver leaving the
// start meets traffic within 20 seconds; and a ten-minute drive keeps a sound, constant pool
// whose cars stay on the map and near the player, and overtake a crawling player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/jobs/Jobs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "support/HeadlessGame.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace {

struct TownOptions {
    int pool = -1;                  // -1: the map's own
    const engine::Vec3* start = nullptr;  // the player's start, heading east; none: the map's
    std::string replay;             // input file driving the player; empty: the test's keys
};

// The map scene with its modules, seeded, stepped at the game's fixed 1/60 s frames.
struct Town {
    test_support::HeadlessGame game;
    engine::Engine& eng = game.eng;
    engine::Scene* scene = nullptr;
    traffic::ESSpawnManager* spawner = nullptr;

    explicit Town(const TownOptions& o = {}) : game("town", inputOptions(o)) {
        engine::Random::seed(11);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        EXPECT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        spawner = s->findComponent<traffic::ESSpawnManager>(true);
        if (spawner && o.pool >= 0) spawner->MaxAllowedVehicles = o.pool;
        if (o.start)
            if (engine::Object* start = s->find("StartNormal")) {
                start->transform().setPosition(*o.start);
                start->transform().setRotation(engine::math::fromEuler({0.0f, 90.0f, 0.0f}));
            }
        scene = &eng.scenes().setActive(std::move(s));
    }
    static engine::InputModule::Options inputOptions(const TownOptions& o) {
        engine::InputModule::Options io;
        io.replayPath = o.replay;
        return io;
    }

    engine::Object* player() const { return scene->findWithTag(traffic::PlayerTag); }
    std::vector<traffic::ESVehicleAI*> onRoad() const {
        std::vector<traffic::ESVehicleAI*> out;
        for (traffic::ESVehicleAI* ai : spawner->poolCars())
            if (ai->object().activeInHierarchy()) out.push_back(ai);
        return out;
    }
};

// FNV-1a over the bits of every object's pose, depth first in scene order.
uint64_t worldHash(const engine::Scene& scene) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    std::function<void(const engine::Object&)> walk = [&](const engine::Object& o) {
        const engine::Transform& t = o.transform();
        mix(&t.localPosition, sizeof t.localPosition);
        mix(&t.localRotation, sizeof t.localRotation);
        const bool on = o.activeSelf();
        mix(&on, sizeof on);
        for (const auto& c : o.children()) walk(*c);
    };
    for (const auto& r : scene.roots()) walk(*r);
    return h;
}

// One minute in town: the throttle held to about 50 km/h along the avenue for 15 s, then
// the brake.
uint64_t minuteOfTraffic(int threads, int* carsOnRoad) {
    engine::jobs::setThreadCount(threads);
    Town town;
    bool throttle = false;
    for (int f = 0; f < 60 * 60; ++f) {
        const bool want = f < 15 * 60 && engine::prefs().getFloat(keys::CarSpeed) < 14.0f;
        if (want != throttle) engine::InputModule::injectKey(engine::Key::W, throttle = want);
        if (f == 15 * 60) engine::InputModule::injectKey(engine::Key::S, true);
        town.eng.frame(1.0f / 60.0f);
    }
    engine::InputModule::injectKey(engine::Key::S, false);
    *carsOnRoad = int(town.onRoad().size());
    engine::InputModule::injectKey(engine::Key::W, false);
    engine::jobs::setThreadCount(0);
    return worldHash(*town.scene);
}

class TownTraffic : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    }
};

TEST_F(TownTraffic, AMinuteOfTrafficIsTheSameOnOneAndFourThreadsAndTwiceInARow) {
    int cars1 = 0, cars4 = 0, again = 0;
    const uint64_t one = minuteOfTraffic(1, &cars1);
    const uint64_t four = minuteOfTraffic(4, &cars4);
    const uint64_t oneAgain = minuteOfTraffic(1, &again);
    EXPECT_GE(cars1, 8) << "there is traffic to compare";
    EXPECT_EQ(one, four) << "the job's thread count changes nothing";
    EXPECT_EQ(one, oneAgain) << "the same run twice gives the same world";
    EXPECT_EQ(cars1, cars4);
}

TEST_F(TownTraffic, ADriverLeavingTheStartMeetsTrafficWithinTwentySeconds) {
    Town town;
    engine::Object* player = town.player();
    ASSERT_NE(player, nullptr);
    bool throttle = false;
    float nearest = 1e9f;
    for (int f = 0; f < 20 * 60 && nearest > 40.0f; ++f) {
        const bool want = engine::prefs().getFloat(keys::CarSpeed) < 12.0f;
        if (want != throttle) engine::InputModule::injectKey(engine::Key::W, throttle = want);
        town.eng.frame(1.0f / 60.0f);
        for (traffic::ESVehicleAI* ai : town.onRoad())
            nearest = std::min(nearest, glm::length(ai->transform().position() - player->transform().position()));
    }
    engine::InputModule::injectKey(engine::Key::W, false);
    EXPECT_LE(nearest, 40.0f) << "a traffic car came within 40 m";
}

// Ten minutes with a pool of 30 and the player crawling along the south loop's straight.
TEST_F(TownTraffic, TenMinutesKeepTheTrafficSoundAndOvertakeACrawlingPlayer) {
    const engine::Vec3 southStraight{-100.0f, 10.3f, -321.875f};
    TownOptions o;
    o.pool = 30;
    o.start = &southStraight;
    o.replay = std::string(TARMAC_TEST_DATA) + "/south_loop_crawl.txt";
    Town town(o);
    ASSERT_NE(town.spawner, nullptr);
    town.eng.frame(1.0f / 60.0f);
    ASSERT_EQ(town.spawner->SpawnedVeh.size(), 30u);
    engine::PhysicsWorld& physics = town.scene->system<engine::PhysicsWorld>();
    int overtakes = 0, checks = 0;
    for (int second = 0; second < 600; ++second) {
        town.eng.runFrames(60);
        ++checks;
        ASSERT_EQ(town.spawner->SpawnedVeh.size(), 30u) << "at " << second << " s";
        const engine::Vec3 at = town.player()->transform().position();
        for (const auto& ref : town.spawner->SpawnedVeh) ASSERT_TRUE(ref) << "a pool car was removed";
        for (traffic::ESVehicleAI* ai : town.onRoad()) {
            const engine::Vec3 p = ai->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << ai->object().name;
            // A car checks its range before it moves in a physics step, so at the end of a
            // frame it may be the last step's travel beyond 400 m, never more.
            EXPECT_LT(traffic::UCTMath::CalculateVector3Distance(p, at), 402.0f * 402.0f)
                << ai->object().name << " at " << second << " s";
            // Nothing solid straight above a car's roof, and ground below it: not sunk into
            // the terrain, not inside a building.
            engine::RaycastHit hit;
            EXPECT_TRUE(physics.raycast(p + engine::Vec3(0.0f, 3.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, hit,
                                        engine::layers::DefaultCastMask & ~engine::layers::bit(traffic::layers::Body)))
                << ai->object().name << " has no ground under it at " << second << " s";
            EXPECT_FALSE(physics.raycast(p + engine::Vec3(0.0f, 1.0f, 0.0f), {0.0f, 1.0f, 0.0f}, 30.0f, hit,
                                         engine::layers::DefaultCastMask & ~engine::layers::bit(traffic::layers::Body)))
                << ai->object().name << " is under something at " << second << " s";
        }
    }
    for (traffic::ESVehicleAI* ai : town.spawner->poolCars()) overtakes += ai->overtakes();
    EXPECT_GE(overtakes, 1) << "someone passed the crawling player";
    EXPECT_GE(town.spawner->placed(), 30) << "cars were placed and recycled";
    EXPECT_EQ(checks, 600);
}

}  // namespace
