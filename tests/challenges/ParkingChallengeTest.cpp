// The parking run headless with real Bullet triggers: a kinematic stand-in for the car
// (tagged "Player") is moved over spaces with four corner zones each, as the map builds
// them; the tally, the end with its pay, and the best run per map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "challenges/ParkingChallenge.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/hud/RunHud.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using engine::Vec3;

// Builds a small scene without a map: a row of spaces with trigger boxes at their corners, a car
// body moved by hand, and the parking HUD, which brings the run with it. Tests place the car and
// let some frames pass so the triggers report, then read the tally, the end panel and the store.
// Values the run should find, such as an earlier best, go into the store before the build. An
// ended run leaves time stopped, which TearDown undoes.
class ParkingRun : public ::testing::Test {
protected:
    // `count` spaces 2.5 x 5 m in a row along x, 10 m apart; the car starts clear of them.
    void build(int count) {
        store->setInt(keys::ChallengeType, 7);
        // Coins and XP start at nothing, so the totals read later are the pay itself.
        store->setFloat(keys::Coins, 0.0f);
        store->setFloat(keys::XP, 0.0f);
        auto s = std::make_unique<engine::Scene>("parking", 2);
        s->system<engine::PhysicsWorld>();
        std::vector<engine::Ref<engine::Object>> spaces;
        for (int i = 0; i < count; ++i) {
            engine::Object& space = s->createObject("ParkingSpot");
            space.transform().localPosition = {10.0f * float(i), 0.0f, 0.0f};
            for (int k = 0; k < 4; ++k) {
                engine::Object& c = s->createObject("Corner " + std::to_string(k + 1), &space);
                // Bit 0 of k picks the side and bit 1 the end: k = 1 gives (0.75, -2), k = 2 gives
                // (-0.75, 2).
                c.transform().localPosition = {(k & 1 ? 0.75f : -0.75f), 0.0f, (k & 2 ? 2.0f : -2.0f)};
                auto& box = c.addComponent<engine::BoxCollider>();
                box.isTrigger = true;
                box.size = {0.5f, 1.0f, 0.5f};
                box.centre = {0.0f, 0.5f, 0.0f};
            }
            spaces.emplace_back(&space);
        }
        car = &s->createObject("Car");
        car->tag = "Player";
        car->transform().localPosition = {0.0f, 0.6f, -20.0f};
        // Centred on a space the car reaches 0.95 to each side and 2.3 to each end. The corner
        // zones begin at 0.5 and 1.75, so it overlaps all four.
        car->addComponent<engine::BoxCollider>().size = {1.9f, 1.2f, 4.6f};
        car->addComponent<engine::RigidBody>().setKinematic(true);
        // The pause HUD comes first because the parking HUD is given its menu.
        const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(*s);
        run = &scenes::hud::buildParkingHud(*s, *pause.menu, spaces);
        // The track number decides the key for the best run, hence highscorePark(2) in the tests.
        run->track = 2;
        eng.scenes().setActive(std::move(s));
        eng.runFrames(2);
    }
    void moveCarTo(Vec3 at) {
        // The move needs physics steps before the triggers can notice it, so four frames follow.
        car->getComponent<engine::RigidBody>()->movePosition(at);
        eng.runFrames(4);
    }
    int parks() const { return run->pm->parks; }
    void TearDown() override {
        // Time scale and volume are global and would carry over into the next test.
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
    }

    test_support::TestStore store{"parking"};
    engine::Engine eng;
    engine::Object* car = nullptr;
    challenges::ParkingChallenge* run = nullptr;
};

TEST_F(ParkingRun, ASpaceCountsOnceAllFourCornersAreCoveredAndThenGoes) {
    build(2);
    EXPECT_EQ(run->countText->text, "0/2");
    // At z = -1.6 the car spans -3.9 to 0.7: it covers the near zones around -2 but not the far
    // ones, which begin at 1.75.
    moveCarTo({0.0f, 0.6f, -1.6f});  // over the two near corners only
    EXPECT_EQ(parks(), 0);
    moveCarTo({0.0f, 0.6f, 0.0f});
    EXPECT_EQ(parks(), 1);
    EXPECT_FALSE(run->pm->parkingSpaces[0]->activeSelf()) << "a taken space disappears";
    moveCarTo({0.0f, 0.6f, -20.0f});
    moveCarTo({0.0f, 0.6f, 0.0f});
    EXPECT_EQ(parks(), 1) << "counted once";
    EXPECT_EQ(run->countText->text, "1/2");
}

TEST_F(ParkingRun, TakingEverySpaceEndsTheRunAtOnceAndPaysPerSpace) {
    build(5);
    eng.runFor(80.0);
    for (int i = 0; i < 5; ++i) moveCarTo({10.0f * float(i), 0.6f, 0.0f});
    ASSERT_EQ(parks(), 5);
    const std::string left = run->timerText->text;
    // The 80 seconds plus 22 frames of building and moving make about 80.4 of the run's 120; the
    // 39.6 left are shown with the fraction cut off.
    EXPECT_EQ(left, "0:39") << "about 40 s left";
    EXPECT_TRUE(run->isDone);
    // The run is done at once, but its panel and the freeze come a little later.
    eng.runFor(1.6);
    EXPECT_TRUE(run->endAnim->isOn());
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_EQ(run->timerText->text, left) << "the clock stops where it was";
    // Five spaces at 400 coins and 5 XP each.
    EXPECT_EQ(store->getFloat(keys::Coins), 2000.0f);
    EXPECT_EQ(store->getFloat(keys::XP), 25.0f);
    EXPECT_EQ(store->getInt(keys::highscorePark(2)), 5);
    EXPECT_EQ(run->endParksText->text, "5/5");
    EXPECT_EQ(run->highscore->text, "5/5");
}

TEST_F(ParkingRun, TheBestRunStaysAndAnEmptyRunPaysNothing) {
    store->setInt(keys::highscorePark(2), 3);
    build(4);
    eng.runFor(119.9);
    eng.frame(0.3f);  // a stalled last frame takes the clock past zero
    eng.runFor(1.6);
    ASSERT_TRUE(run->endAnim->isOn());
    EXPECT_EQ(store->getFloat(keys::Coins), 0.0f);
    // A run with no space taken must not overwrite the stored 3, which is then shown against this
    // run's four spaces.
    EXPECT_EQ(store->getInt(keys::highscorePark(2)), 3);
    EXPECT_EQ(run->highscore->text, "3/4");
    EXPECT_EQ(run->endParksText->text, "0/4");
    EXPECT_EQ(run->timerText->text, "0:00") << "the clock stops at zero, not below it";
}

}  // namespace
