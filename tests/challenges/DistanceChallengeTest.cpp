// The distance runs on their own HUD, headless, with the real store: the countdown, pay in
// proportion to the reference run (and the clean-run bonus among traffic), the best run per
// map, a traffic hit failing the run (through a real contact with a traffic car too), and
// miles shown while kilometres are stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "challenges/ChallengesManager.h"
#include "challenges/DistanceChallenge.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/hud/RunHud.h"
#include "scenes/hud/PauseHud.h"
#include "state/Keys.h"
#include "support/TestStore.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficScene.h"

namespace {

using challenges::DistanceChallenge;
namespace codes = challenges::codes;

class DistanceRun : public ::testing::Test {
protected:
    void start(int code) {
        store->setInt(keys::ChallengeType, code);
        store->setFloat(keys::Coins, 1000.0f);
        store->setFloat(keys::XP, 100.0f);
        auto s = std::make_unique<engine::Scene>("distance", 2);
        const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(*s);
        run = &scenes::hud::buildDistanceHud(*s, *pause.menu);
        run->track = 1;
        run->bestDistance = 10.0f;
        run->bestCoins = 5000;
        run->bestXP = 100;
        eng.scenes().setActive(std::move(s));
        eng.frame(1.0f / 60.0f);
    }
    // Drives `km` by the end of the 200 s (the dashboard's trip figure).
    void driveFor(double seconds, float km) {
        store->setFloat(keys::DistanceNow, km);
        eng.runFor(seconds);
    }
    void TearDown() override {
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
    }

    test_support::TestStore store{"distance"};
    engine::Engine eng;
    DistanceChallenge* run = nullptr;
};

TEST_F(DistanceRun, PaysInProportionToTheReferenceRunAndFreezesBehindTheEndPanel) {
    start(codes::DistanceTimed);
    driveFor(100.0, 4.0f);
    EXPECT_EQ(run->timeText->text, "1:39:9") << "a frame and 100 s gone; the tenths are cut, not rounded";
    EXPECT_EQ(run->distanceText->text, "4.0 km");
    EXPECT_FALSE(run->end);
    driveFor(99.9, 12.3f);
    eng.frame(0.3f);  // a stalled last frame takes the clock past zero
    eng.frame(1.0f / 60.0f);
    ASSERT_TRUE(run->end);
    EXPECT_EQ(run->timeText->text, "0:00:0") << "the clock stops at zero, not below it";
    EXPECT_EQ(run->endDistanceText->text, "12.3KM");
    EXPECT_EQ(run->endCoinsText->text, "6,150");
    EXPECT_EQ(run->endXpText->text, "123");
    EXPECT_EQ(store->getFloat(keys::Coins), 1000.0f + 6150.0f);
    EXPECT_EQ(store->getFloat(keys::XP), 100.0f + 123.0f);
    EXPECT_FLOAT_EQ(store->getFloat(keys::highScoreDistance(1)), 12.3f) << "the first run is the best";
    EXPECT_EQ(run->highScoreText->text, "12.3KM");
    eng.runFor(1.2);
    EXPECT_TRUE(run->distAnim->isOn());
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_EQ(engine::Audio::volume(), 0.0f);
}

TEST_F(DistanceRun, ACleanRunAmongTrafficPaysTheBonus) {
    start(codes::DistanceNoCarHit);
    driveFor(201.0, 5.0f);
    EXPECT_EQ(run->endCoins, 1800.0f + 2500.0f);
    EXPECT_EQ(run->endXp, 1800.0f + 50.0f);
    EXPECT_FLOAT_EQ(store->getFloat(keys::highScoreDistanceHit(1)), 5.0f);
    EXPECT_EQ(store->getFloat(keys::highScoreDistance(1)), 0.0f) << "the other run's best is its own";
}

TEST_F(DistanceRun, AHitBeforeTheEndFailsAndOneAfterItChangesNothing) {
    store->setFloat(keys::highScoreDistanceHit(1), 7.0f);
    start(codes::DistanceNoCarHit);
    driveFor(199.8, 9.0f);
    store->setInt(keys::HitOnce, 1);
    eng.frame(1.0f / 60.0f);
    ASSERT_TRUE(run->end);
    EXPECT_EQ(run->endDistanceText->text, "FAILED");
    EXPECT_EQ(store->getFloat(keys::Coins), 1000.0f);
    EXPECT_EQ(store->getFloat(keys::XP), 100.0f);
    EXPECT_EQ(store->getFloat(keys::highScoreDistanceHit(1)), 7.0f);

    store->setInt(keys::HitOnce, 0);
    start(codes::DistanceNoCarHit);
    driveFor(201.0, 3.0f);
    const float coins = store->getFloat(keys::Coins);
    store->setInt(keys::HitOnce, 1);
    eng.runFor(0.5);
    EXPECT_NE(run->endDistanceText->text, "FAILED");
    EXPECT_EQ(store->getFloat(keys::Coins), coins) << "paid once";
    EXPECT_EQ(store->getFloat(keys::highScoreDistanceHit(1)), 7.0f) << "a shorter run leaves the best";
}

TEST_F(DistanceRun, MilesAreShownWhileKilometresAreStoredAndPaid) {
    store->setInt(keys::Metrics, 1);
    start(codes::DistanceTimed);
    driveFor(50.0, 10.0f);
    EXPECT_EQ(run->distanceText->text, "6.2 M");
    driveFor(151.0, 10.0f);
    EXPECT_EQ(run->endDistanceText->text, "6.2M");
    EXPECT_EQ(run->endCoins, 5000.0f);
    EXPECT_FLOAT_EQ(store->getFloat(keys::highScoreDistance(1)), 10.0f);
}

}  // namespace

// The run among traffic against a real Bullet contact: the player's car from its template
// stands on a road while a traffic car from its template rolls into its side (or stands
// clear). Only under code 6 does the touch set "HitOnce" and fail the run.
namespace {

struct TouchCase {
    const char* name;
    int code;
    bool touch;
    int hitOnce;
    bool failed;
    float coins;  // paid for 5 km against the 10 km reference of 5000 coins
};

class DistanceRunAmongTraffic : public ::testing::TestWithParam<TouchCase> {};

TEST_P(DistanceRunAmongTraffic, OnlyATouchUnderCodeSixSetsTheFlagAndFailsTheRun) {
    const TouchCase c = GetParam();
    traffictest::TrafficScene t;
    t.ground();
    engine::prefs().setInt(keys::ChallengeType, c.code);
    engine::prefs().setFloat(keys::Coins, 0.0f);
    const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(t.scene());
    DistanceChallenge& run = scenes::hud::buildDistanceHud(t.scene(), *pause.menu);
    run.track = 1;
    run.bestDistance = 10.0f;
    run.bestCoins = 5000;
    run.bestXP = 100;
    run.timer = 3.0f;  // a short run: the rule does not depend on its length
    t.playerCar({0.0f, 0.3f, 0.0f});
    traffic::ESVehicleAI& traffic = t.trafficCar(1, {c.touch ? 2.6f : 8.0f, 0.3f, 0.0f}, nullptr);
    if (c.touch) traffic.getComponent<engine::RigidBody>()->setVelocity({-3.0f, 0.0f, 0.0f});

    t.run(1.5);
    EXPECT_EQ(engine::prefs().getInt(keys::HitOnce), c.hitOnce);
    engine::prefs().setFloat(keys::DistanceNow, 5.0f);
    t.run(3.0);
    ASSERT_TRUE(run.end);
    EXPECT_EQ(run.endDistanceText->text, c.failed ? "FAILED" : "5.0KM");
    EXPECT_EQ(run.endCoins, c.coins);
    EXPECT_EQ(engine::prefs().getFloat(keys::Coins), c.coins);
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DistanceRunAmongTraffic,
    ::testing::Values(TouchCase{"NoHitRunTouched", codes::DistanceNoCarHit, true, 1, true, 0.0f},
                      TouchCase{"NoHitRunClean", codes::DistanceNoCarHit, false, 0, false, 1800.0f + 2500.0f},
                      TouchCase{"TimedRunTouched", codes::DistanceTimed, true, 0, false, 2500.0f}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
