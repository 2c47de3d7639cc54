// The checkpoint race headless: the countdown locking the pedals, lap times, the best lap,
// split times against the lap before, the end with the map's best and the pay bands, and a
// checkpoint zone moving the store's counters when the car (a kinematic stand-in tagged
// "Player") drives into it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "challenges/RaceCheckpoints.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/hud/RunHud.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using challenges::RaceCheckpointsManager;

// A race is driven in one of two ways: pass() moves the store's checkpoint and lap counters
// directly, which gives exact segment times, or the car's body is moved into the real trigger
// zones. The race manager reads the same two counters in both cases.
class CheckpointRace : public ::testing::Test {
protected:
    // Three checkpoints along +z, the last the finish line, and the car before them.
    void build() {
        store->setInt(keys::ChallengeType, 1);
        // Without these keys the counters read 0, so each race begins on lap 1 before the first
        // checkpoint.
        store->deleteKey(keys::RaceCheckpoints);
        store->deleteKey(keys::RaceLaps);
        auto s = std::make_unique<engine::Scene>("race", 2);
        s->system<engine::PhysicsWorld>();
        std::vector<engine::Ref<engine::Object>> cps;
        for (int i = 0; i < 3; ++i) {
            engine::Object& cp = s->createObject(i == 2 ? "FinishLine" : "Checkpoint " + std::to_string(i));
            // Zones stand at z = 20, 40 and 60 and are 2 deep, so the first spans 19 to 21. The
            // car is 4.4 long and centred on 0, so its nose at 2.2 starts clear of it.
            cp.transform().localPosition = {0.0f, 0.0f, 20.0f * float(i + 1)};
            auto& box = cp.addComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = {10.0f, 4.0f, 2.0f};
            box.centre = {0.0f, 2.0f, 0.0f};
            cps.emplace_back(&cp);
        }
        car = &s->createObject("Car");
        car->tag = "Player";
        car->transform().localPosition = {0.0f, 0.6f, 0.0f};
        car->addComponent<engine::BoxCollider>().size = {1.9f, 1.2f, 4.4f};
        // Kinematic, so the car moves only where a test puts it and no force or fall can carry it
        // into a zone.
        car->addComponent<engine::RigidBody>().setKinematic(true);
        // The pause HUD comes first because the race HUD needs its menu.
        const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(*s);
        race = &scenes::hud::buildRaceHud(*s, *pause.menu, cps);
        race->track = 4;
        // Round limits and rewards of the test's own, set before the scene goes live. The expected
        // pay in the band tests is worked out from these numbers.
        race->timeMax = 120.0f;
        race->time1 = 140.0f;
        race->time2 = 160.0f;
        race->time3 = 200.0f;
        race->coinRewardMax = 8000;
        race->coinReward = 5000;
        race->xpRewardMax = 150;
        race->xpReward = 100;
        eng.scenes().setActive(std::move(s));
        // One frame lets the race start, so tests find the countdown already showing and the
        // pedals locked.
        eng.frame(1.0f / 60.0f);
    }
    // A finished race leaves the time scale at 0. Scale and volume are global, so both are put
    // back for the next test.
    void TearDown() override {
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
    }
    // Passes the next checkpoint as its zone would.
    void pass() {
        // The counter goes 0, 1, 2 and then back to 0 by deleting the key, and that third pass
        // adds the lap. Three calls therefore make one lap.
        const int next = store->getInt(keys::RaceCheckpoints);
        if (next == 2) {
            store->deleteKey(keys::RaceCheckpoints);
            store->setInt(keys::RaceLaps, store->getInt(keys::RaceLaps) + 1);
        } else {
            store->setInt(keys::RaceCheckpoints, next + 1);
        }
        // The manager sees the new counter in this frame. The frame belongs to the segment being
        // timed, which is why callers wait 1/60 s less.
        eng.frame(1.0f / 60.0f);
    }
    // One lap taking `seconds`, split evenly over its three segments unless given.
    void lap(float s1, float s2, float s3) {
        for (float s : {s1, s2, s3}) {
            eng.runFor(s - 1.0 / 60.0);
            pass();
        }
    }

    test_support::TestStore store{"race"};
    engine::Engine eng;
    engine::Object* car = nullptr;
    RaceCheckpointsManager* race = nullptr;
};

// The label opens at 4 although the lock lasts three seconds; half way, at 1.5 s, it reads 2. The
// last check comes at 3.1 s, just past the end.
TEST_F(CheckpointRace, TheCountdownLocksThePedalsForThreeSeconds) {
    build();
    EXPECT_EQ(store->getInt(keys::NoInput), 1);
    EXPECT_EQ(race->cntdText->text, "4");
    eng.runFor(1.5);
    EXPECT_EQ(race->cntdText->text, "2");
    EXPECT_FALSE(race->startRace);
    eng.runFor(1.6);
    EXPECT_EQ(store->getInt(keys::NoInput), 0);
    EXPECT_TRUE(race->startRace);
    EXPECT_FALSE(race->cntdText->object().activeSelf());
}

TEST_F(CheckpointRace, LapTimesAddUpTheBestLapShowsFromLapTwoAndTheSplitsCompare) {
    build();
    eng.runFor(3.0);  // the countdown
    EXPECT_EQ(race->currentBestLapText->text, "Best:-:--:-");
    lap(20.0f, 21.0f, 21.0f);  // 62.0
    EXPECT_EQ(race->currentLapText->text, "Lap 2/3");
    EXPECT_NEAR(race->currentBestLap, 62.0f, 0.05f);  // to the frame
    EXPECT_EQ(race->currentBestLapText->text, "Best:" + fmt::timeTenths(race->currentBestLap));
    // Lap 2 is driven by hand to check the split in the middle. Its segments are 18.8 s, 19.8 s
    // and the remaining 19.9 s, together 58.5 s. The second is 21.0 - 19.8 = 1.2 s quicker than in
    // lap 1, and time gained is shown with a plus.
    eng.runFor(20.0 - 1.2 - 1.0 / 60.0);
    pass();  // the first segment is never compared
    eng.runFor(21.0 - 1.2 - 1.0 / 60.0);
    pass();
    EXPECT_EQ(race->difText->text, "+1.2s");
    eng.runFor(58.5 - 18.8 - 19.8 - 1.0 / 60.0);
    pass();  // 58.5
    EXPECT_NEAR(race->currentBestLap, 58.5f, 0.05f);
    EXPECT_EQ(race->difText->text.back(), 's');
    lap(20.0f, 20.0f, 20.1f);  // 60.1
    eng.frame(1.0f / 60.0f);
    ASSERT_TRUE(race->okDone);
    // 62.0 + 58.5 + 60.1 = 180.6 s.
    EXPECT_NEAR(race->endTime, 180.6f, 0.1f);
    EXPECT_NEAR(race->currentBestLap, 58.5f, 0.05f) << "the best lap stays the second";
    // The final menu opens, and the game freezes, about a second after the last lap and not in the
    // same frame.
    eng.runFor(1.1);
    EXPECT_TRUE(race->finalMenu->isOn());
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_NEAR(store->getFloat(keys::raceBestTime(4)), race->endTime, 1e-4f);
    EXPECT_EQ(race->endCoins, 2500.0f) << "between time2 (160) and time3 (200): c - 2500";
}

TEST_F(CheckpointRace, AFasterSplitIsGreenAndASlowerOneRed) {
    build();
    eng.runFor(3.0);
    lap(20.0f, 20.0f, 20.0f);
    eng.runFor(20.0 - 1.0 / 60.0);
    pass();
    // 20.8 s against 20.0 s in lap 1: time lost has a minus sign and the red colour.
    eng.runFor(20.8 - 1.0 / 60.0);
    pass();
    EXPECT_EQ(race->difText->text, "-0.8s");
    EXPECT_EQ(race->difText->color, engine::ui::rgba8(240, 70, 60));
}

// Lap 1 driven through the real zones: its finish line has no earlier segment to compare
// with, so no split shows there nor into lap 2 until a segment of lap 1 comes round again.
TEST_F(CheckpointRace, NoSplitUntilThereIsASegmentToCompareWith) {
    build();
    eng.runFor(3.0);
    auto* body = car->getComponent<engine::RigidBody>();
    // Waits, jumps the car into the zone at `z`, then gives physics and the race three frames to
    // notice. Those frames add the same amount to each segment, so they cancel in a split: 19 s
    // against 20 s still shows +1.0s.
    auto driveThrough = [&](float z, double after) {
        eng.runFor(after);
        body->movePosition({0.0f, 0.6f, z});
        eng.runFrames(3);
    };
    driveThrough(20.0f, 20.0);
    driveThrough(40.0f, 20.0);
    driveThrough(60.0f, 20.0);  // the finish line: lap 2 begins
    ASSERT_EQ(store->getInt(keys::RaceLaps), 1);
    EXPECT_EQ(race->currentLapText->text, "Lap 2/3");
    EXPECT_EQ(race->difText->text, "") << "lap 1's finish has nothing to beat";
    // The jump back from z = 60 to 20 stands in for driving round to the start of the next lap.
    driveThrough(20.0f, 19.0);
    EXPECT_EQ(race->difText->text, "") << "the first segment of a lap is never compared";
    driveThrough(40.0f, 19.0);
    EXPECT_EQ(race->difText->text, "+1.0s");
    driveThrough(60.0f, 21.0);
    EXPECT_EQ(race->difText->text, "-1.0s") << "lap 2's finish compares with lap 1's";
}

struct BandCase {
    float time, coins, xp;
};

class RaceBands : public CheckpointRace, public ::testing::WithParamInterface<BandCase> {};

// Sets the end time and calls the pay calculation directly, so no race has to be driven for each
// band.
TEST_P(RaceBands, PayByRaceTime) {
    build();
    race->endTime = GetParam().time;
    race->calculateEarnings();
    EXPECT_EQ(race->endCoins, GetParam().coins);
    EXPECT_EQ(race->endXp, GetParam().xp);
}

// With limits 120, 140, 160 and 200, a time of 110 earns the maximum. Below that, pay is
// coinReward (5000) less a fixed cut: 150 s gives 5000 - 2000 = 3000. Both 122 and 130 lie between
// timeMax and time1 yet pay differently, so that stretch holds two bands.
INSTANTIATE_TEST_SUITE_P(Bands, RaceBands,
                         ::testing::Values(BandCase{110.0f, 8000, 150}, BandCase{122.0f, 5000, 100},
                                           BandCase{130.0f, 4000, 75}, BandCase{150.0f, 3000, 50},
                                           BandCase{170.0f, 2500, 25}, BandCase{260.0f, 2000, 20}));

TEST_F(CheckpointRace, OnlyTheNextCheckpointShowsAndDrivingIntoItMovesTheCounters) {
    build();
    eng.runFor(3.2);
    EXPECT_TRUE(race->checkpoints[0]->activeSelf());
    EXPECT_FALSE(race->checkpoints[1]->activeSelf());
    auto* body = car->getComponent<engine::RigidBody>();
    // Visits the zones at 20, 40 and 60 in order. The third is the finish line, which adds the lap
    // and returns the checkpoint counter to 0.
    for (int i = 0; i < 3; ++i) {
        body->movePosition({0.0f, 0.6f, 20.0f * float(i + 1)});
        eng.runFrames(4);
    }
    EXPECT_EQ(store->getInt(keys::RaceLaps), 1);
    EXPECT_EQ(store->getInt(keys::RaceCheckpoints), 0);
    EXPECT_TRUE(race->checkpoints[0]->activeSelf()) << "the next lap starts at the first again";
    EXPECT_TRUE(race->checkpoints[0]->findChild("Gate")) << "each checkpoint shows a gate";
}

}  // namespace
