// The fuel runs on their own HUD, headless, with the real store: the reward tables at their
// edges, the best run per map, the dawdling countdown of the highest-consumption run that
// sends the map back to free driving, MPG shown while litres decide, and the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "challenges/ChallengesManager.h"
#include "challenges/ConsumptionChallenge.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/hud/RunHud.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/MapScene.h"
#include "support/HeadlessGame.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using challenges::ConsumptionChallenge;
namespace codes = challenges::codes;

// The map is registered, not just built, because a run given up for dawdling reloads it. The scene
// holds only the pause and consumption HUDs, so the tests write speed, distance and consumption
// into the store themselves.
class FuelRun : public ::testing::Test {
protected:
    static constexpr int MapIndex = 95;
    static inline int builds = 0;

    // Can be called again within a test to play a second run: it registers and loads the map anew
    // and resets the build count. `run` is looked up afresh, since the one before belonged to the
    // scene that was replaced.
    void start(int code) {
        builds = 0;
        store->setInt(keys::ChallengeType, code);
        engine::SceneManager::registerScene(MapIndex, "fuel test map", [](engine::Scene& s) {
            ++builds;
            const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(s);
            // The track number chooses which best-run keys are used, hence the 1 in the highScore
            // keys below.
            scenes::hud::buildConsumptionHud(s, *pause.menu).track = 1;
        });
        ASSERT_TRUE(eng.scenes().loadAsync(MapIndex));
        eng.runFrames(2);
        run = eng.scenes().active()->findComponent<ConsumptionChallenge>();
        ASSERT_NE(run, nullptr);
    }
    // The end of a run freezes the game by setting the global time scale to 0, which would stop
    // the next test's clock.
    void TearDown() override {
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
        engine::SceneManager::unregisterScene(MapIndex);
    }
    // Ends a run at consumption `c` (driving, so code 4 never dawdles).
    void finishAt(float c) {
        store->setFloat(keys::CarSpeed, 20.0f);
        store->setFloat(keys::consum, c);
        // 199.9 s in ordinary frames leaves a sliver on the clock, and one frame of 0.3 s then
        // overshoots it. A clock that was not held at zero would show a negative time.
        eng.runFor(199.9);
        eng.frame(0.3f);  // a stalled last frame takes the clock past zero
        // Leaves time for the result to be worked out and paid before the caller looks at it.
        eng.runFor(1.1);
    }

    test_support::TestStore store{"fuelrun"};
    engine::Engine eng;
    ConsumptionChallenge* run = nullptr;
};

struct RewardCase {
    int code;
    float consumption;
    float coins, xp;
};

class FuelReward : public FuelRun, public ::testing::WithParamInterface<RewardCase> {};

// Coins and XP begin at 0, so the stored totals must equal the pay of this one run. That checks
// the payment as well as the table.
TEST_P(FuelReward, PaysByTheTableOfItsCode) {
    const RewardCase c = GetParam();
    start(c.code);
    store->setFloat(keys::Coins, 0.0f);
    store->setFloat(keys::XP, 0.0f);
    finishAt(c.consumption);
    ASSERT_TRUE(run->end);
    EXPECT_EQ(run->topTimer->text, "0:00:0") << "the clock stops at zero, not below it";
    EXPECT_EQ(run->endCoins, c.coins);
    EXPECT_EQ(run->endXp, c.xp);
    EXPECT_EQ(store->getFloat(keys::Coins), c.coins);
    EXPECT_EQ(store->getFloat(keys::XP), c.xp);
}

// The edges are inclusive and the two codes run opposite ways: 5.0 is still in the top band of the
// lowest-consumption run and 5.01 is not, while 95.0 is in the top band of the highest and 94.9 is
// not. A NaN compares false with everything and must pay nothing, and so must a code that is not a
// fuel run.
INSTANTIATE_TEST_SUITE_P(Edges, FuelReward,
                         ::testing::Values(RewardCase{codes::LowCons, 5.0f, 7500, 120},
                                           RewardCase{codes::LowCons, 5.01f, 6500, 110},
                                           RewardCase{codes::LowCons, 30.5f, 2000, 40},
                                           RewardCase{codes::HighCons, 95.0f, 8000, 125},
                                           RewardCase{codes::HighCons, 94.9f, 7000, 115},
                                           RewardCase{codes::HighCons, 88.0f, 5500, 95},
                                           RewardCase{codes::HighCons, 12.0f, 2500, 45},
                                           RewardCase{codes::LowCons, std::numeric_limits<float>::quiet_NaN(), 0, 0},
                                           RewardCase{codes::DistanceTimed, 5.0f, 0, 0}));

TEST_F(FuelRun, TheFirstRunIsTheBestAndAWorseOneLeavesItButIsPaid) {
    start(codes::LowCons);
    finishAt(8.0f);
    // With nothing stored the key reads 0, which no real figure could beat where lower is better.
    // The first run must therefore count as the best whatever it reads.
    EXPECT_EQ(store->getFloat(keys::highScoreConsLow(1)), 8.0f);
    EXPECT_EQ(run->highScoreConsText->text, "8.0 L/100KM");
    eng.runFor(1.5);
    EXPECT_TRUE(run->consAnim->isOn());
    EXPECT_EQ(engine::Time::scale(), 0.0f);

    // The first run ended with the game frozen, so time has to be released before the second can
    // count down.
    engine::Time::setScale(1.0f);
    start(codes::LowCons);
    finishAt(12.0f);
    EXPECT_EQ(store->getFloat(keys::highScoreConsLow(1)), 8.0f);
    // 12.0 is worse than the stored 8.0, so the record stays, but pay depends only on this run's
    // own band.
    EXPECT_EQ(run->endCoins, 5000.0f);
}

// Standing still for the whole run reads 99 l/100 km: too short to count, whatever it reads.
TEST_F(FuelRun, ARunShorterThanTheMapsMinimumIsTooShortAndPaysNothing) {
    for (int code : {codes::LowCons, codes::HighCons}) {
        SCOPED_TRACE(code);
        engine::Time::setScale(1.0f);
        start(code);
        // Set after the map has started, which is early enough because the distance is judged when
        // the run ends. 0.99 km falls just short of it.
        run->minimumKm = 1.0f;
        store->setFloat(keys::Coins, 0.0f);
        store->setFloat(keys::DistanceNow, 0.99f);
        // For the highest-consumption run 99 would be in the top band, worth 8000 coins. Getting 0
        // shows that the distance check comes before the table.
        finishAt(99.0f);
        ASSERT_TRUE(run->end);
        EXPECT_TRUE(run->tooShort);
        EXPECT_EQ(run->endConsText->text, "TOO SHORT");
        EXPECT_EQ(run->endCoinsText->text, "0");
        EXPECT_EQ(store->getFloat(keys::Coins), 0.0f);
        EXPECT_EQ(store->getFloat(code == codes::LowCons ? keys::highScoreConsLow(1) : keys::highScoreConsHigh(1)), 0.0f)
            << "nothing stored";
    }
}

TEST_F(FuelRun, DawdlingTenSecondsInOneStretchSendsTheMapBackToFreeDriving) {
    start(codes::HighCons);
    store->setFloat(keys::CarSpeed, 0.0f);
    // Nine of the ten seconds are used up, so the warning counts the one that is left.
    eng.runFor(9.0);
    EXPECT_TRUE(run->warning->object().activeSelf());
    EXPECT_EQ(run->warning->text, "SPEED UP(1)");
    store->setFloat(keys::CarSpeed, 5.0f);
    eng.frame(1.0f / 60.0f);
    EXPECT_FALSE(run->warning->object().activeSelf());
    EXPECT_EQ(run->warningTime, 10.0f) << "any moment at speed starts the count again";
    // Slow driving now totals 9.0 + 9.5 = 18.5 s, but split over two stretches. The run goes on
    // because neither has reached ten.
    store->setFloat(keys::CarSpeed, 0.5f);
    eng.runFor(9.5);
    EXPECT_EQ(builds, 1) << "still inside the new ten seconds";
    // 9.5 + 0.6 = 10.1 s in a single stretch ends the run. Its code is deleted before the reload,
    // so the map comes back as free driving.
    eng.runFor(0.6);
    EXPECT_FALSE(store->hasKey(keys::ChallengeType)) << "the run is over";
    eng.runFor(3.5);  // the pause menu's reload delay
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(store->getFloat(keys::highScoreConsHigh(1)), 0.0f) << "nothing stored";
}

// 5.0 l/100 km is 235.2 / 5 = 47.0 MPG. The top reward of 7500 shows that the table was given the
// 5.0 and not the 47 on the label, which would be far outside that band.
TEST_F(FuelRun, MilesPerGallonIsShownWhileLitresDecide) {
    store->setInt(keys::Metrics, 1);
    start(codes::LowCons);
    store->setFloat(keys::consum, 5.0f);
    eng.runFor(1.0);
    EXPECT_EQ(run->topConsText->text, "47.0 MPG");
    finishAt(5.0f);
    EXPECT_EQ(run->endConsText->text, "47.0 MPG");
    EXPECT_EQ(run->endCoins, 7500.0f);
}

// The comparison is exact: 120 paused frames may not take even a rounding step off the clock.
TEST_F(FuelRun, TheCountdownStopsWhileTheGameIsPaused) {
    start(codes::LowCons);
    eng.runFor(10.0);
    const float left = run->timer;
    engine::Time::setScale(0.0f);
    eng.runFrames(120);
    EXPECT_EQ(run->timer, left);
}

struct StandingCase {
    int metrics;
    const char* figure;  // the label once the dashboard has a figure: idling at a standstill
};

// Separate from FuelRun because it needs the whole shipped map with a working dashboard, where
// consumption comes from the car and not from a value the test wrote.
class FuelRunStanding : public ::testing::TestWithParam<StandingCase> {};

// MOUNTAIN CITY under the lowest-consumption run with the car standing at its start: until
// the dashboard has a consumption figure the live label reads "--" as the dashboard's own
// does, not "Infinity MPG", and no frame logs a number it cannot show.
TEST_P(FuelRunStanding, ShowsDashesUntilTheDashboardHasAFigure) {
    // The map is read from disk, so a machine without the file skips this test.
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    const StandingCase c = GetParam();
    test_support::HeadlessGame game{"fuelstand"};
    game.store->setInt(keys::ChallengeType, codes::LowCons);
    game.store->setInt(keys::Metrics, c.metrics);
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = game.eng.scenes().setActive(std::move(s));
    // Capturing starts before the first frame runs, so a bad number logged in the opening frames
    // is counted too.
    engine::log::Capture log;
    game.eng.runFor(2.0);
    auto* run = scene.findComponent<ConsumptionChallenge>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->topConsText->text, "--");
    EXPECT_EQ(log.count("a number to show"), 0u);
    // Six seconds in all. The dashes must give way to a real figure without a bad number being
    // logged in between.
    game.eng.runFor(4.0);  // past the trip computer's first refresh
    EXPECT_EQ(run->topConsText->text, c.figure);
    EXPECT_EQ(log.count("a number to show"), 0u);
    // This class has no TearDown, so the global scale and volume are put back here.
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
}

// Both rows describe the same idling car: 235.2 / 99.0 = 2.4 MPG.
INSTANTIATE_TEST_SUITE_P(Units, FuelRunStanding,
                         ::testing::Values(StandingCase{1, "2.4 MPG"}, StandingCase{0, "99.0 L/100KM"}));

}  // namespace
