// The drag race headless with real Bullet triggers: kinematic stand-ins for the player's
// car ("Player") and the opponent ("DragCar") moved over a short strip built like the
// map's (start position, start line 4 m ahead, finish), with the race's own HUD; and
// MOUNTAIN CITY as the game builds it under code 2, with its real opponent and no traffic.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "challenges/ChallengesManager.h"
#include "challenges/DragRaceChallenge.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/MapScene.h"
#include "scenes/models/CarModel.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/hud/RunHud.h"
#include "menus/CarColor.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "support/HeadlessGame.h"
#include "support/TestStore.h"
#include "traffic/ESVehicleAI.h"
#include "vehicle/CarController.h"

namespace {

using challenges::DragRaceChallenge;
using engine::Vec3;

// Where the stand-ins stand: the player's in the start position, clear of the line.
const Vec3 PlayerHome{0.0f, 0.6f, 0.0f};
const Vec3 OpponentHome{4.0f, 0.6f, 0.0f};
const Vec3 OnTheLine{0.0f, 0.6f, 1.8f};       // the nose over the start line, still in position
const Vec3 PastFinish{0.0f, 0.6f, 100.0f};    // body inside the finish zone

class DragRace : public ::testing::Test {
protected:
    void build(int track = 2) {
        store->setInt(keys::ChallengeType, 2);
        store->setFloat(keys::Coins, 0.0f);
        store->setFloat(keys::XP, 0.0f);
        auto s = std::make_unique<engine::Scene>("drag", 2);
        s->system<engine::PhysicsWorld>();
        auto zone = [&](const char* name, Vec3 at, Vec3 size) {
            engine::Object& o = s->createObject(name);
            o.transform().localPosition = at;
            auto& box = o.addComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = size;
            return &o;
        };
        scenes::hud::DragZones zones;
        zones.startPosition = zone("DragStartPosition", {0.0f, 0.6f, 0.0f}, {3.0f, 2.0f, 5.0f});
        zones.startLine = zone("DragStartLine", {2.0f, 0.6f, 4.0f}, {7.0f, 2.0f, 0.6f});
        zones.finishLine = zone("DragFinishLine", {2.0f, 0.6f, 100.0f}, {7.0f, 2.0f, 2.0f});
        player = standIn(*s, "Car", "Player", PlayerHome);
        opponent = standIn(*s, "DragCar", "DragCar", OpponentHome);
        const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(*s);
        race = &scenes::hud::buildDragHud(*s, *pause.menu, zones);
        race->track = track;
        eng.scenes().setActive(std::move(s));
        eng.runFrames(3);
    }
    static engine::Object* standIn(engine::Scene& s, const char* name, const char* tag, Vec3 at) {
        engine::Object& car = s.createObject(name);
        car.tag = tag;
        car.transform().localPosition = at;
        car.addComponent<engine::BoxCollider>().size = {1.8f, 1.2f, 4.4f};
        car.addComponent<engine::RigidBody>().setKinematic(true);
        return &car;
    }
    void move(engine::Object* car, Vec3 at, int frames = 3) {
        car->getComponent<engine::RigidBody>()->movePosition(at);
        eng.runFrames(uint64_t(frames));
    }
    // Runs until "GO" (at most 8 s) and returns every countdown text seen on the way.
    std::set<std::string> runToGo() {
        std::set<std::string> seen;
        for (int i = 0; i < 480 && !race->raceStart; ++i) {
            eng.runFrames(1);
            seen.insert(race->countdownText->text);
        }
        return seen;
    }
    std::string titleText() const { return race->title->text; }
    void TearDown() override {
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
    }

    test_support::TestStore store{"drag"};
    engine::Engine eng;
    engine::Object* player = nullptr;
    engine::Object* opponent = nullptr;
    DragRaceChallenge* race = nullptr;
};

TEST_F(DragRace, CountsWholeSecondsFromFiveAndOnlyFromTheStartPosition) {
    store->setInt(keys::NoInput, 1);  // a pedal lock left by another countdown
    build();
    EXPECT_EQ(store->getInt(keys::NoInput), 0) << "the race frees the pedals when it starts";
    const std::set<std::string> seen = runToGo();
    ASSERT_TRUE(race->raceStart);
    EXPECT_EQ(seen, (std::set<std::string>{"5", "4", "3", "2", "1", "GO"})) << "never 6, never 0";
    EXPECT_EQ(store->getInt(keys::DragStart), 1);
    EXPECT_EQ(store->getInt(keys::NoInput), 0) << "the countdown decides the start, the pedals stay free";
    EXPECT_EQ(race->signal->color, race->countdownText->color) << "the start light turns green with GO";
    EXPECT_GT(race->signal->color.g, race->signal->color.r);
}

TEST_F(DragRace, RollingOntoTheLineOrOutOfPositionRestartsTheCountdown) {
    struct Case {
        const char* what;
        Vec3 at;
    };
    for (const Case c : {Case{"onto the start line", OnTheLine}, Case{"out of the start position", {0.0f, 0.6f, -12.0f}}}) {
        SCOPED_TRACE(c.what);
        eng.scenes().setActive(std::make_unique<engine::Scene>("empty", 0));
        eng.runFrames(1);
        store->deleteKey(keys::DragStart);
        build();
        while (race->countdown > 1.2f) eng.runFrames(1);
        EXPECT_EQ(race->countdownText->text, "2");
        move(player, c.at);
        EXPECT_EQ(race->countdown, 5.0f);
        EXPECT_EQ(race->countdownText->text, "GET IN POSITION!");
        eng.runFor(6.0);
        EXPECT_FALSE(race->raceStart) << "no start while the car is out of place";
        EXPECT_NE(store->getInt(keys::DragStart), 1);
        move(player, PlayerHome);
        eng.runFor(4.5);
        EXPECT_FALSE(race->raceStart) << "back in position: a full five seconds again";
        EXPECT_EQ(race->countdownText->text, "1");
        eng.runFor(0.6);
        EXPECT_TRUE(race->raceStart);
    }
}

// The opponent first, the player three seconds later: a loss that still pays, and the
// player's time becomes the best unless a faster one is kept.
struct LossCase {
    float storedBest;
    bool newBest;
};
class DragRaceLoss : public DragRace, public ::testing::WithParamInterface<LossCase> {};

TEST_P(DragRaceLoss, OpponentFirstIsLostPaysAndKeepsTheFasterTime) {
    store->setFloat(keys::highscoreDrag(2), GetParam().storedBest);
    build();
    runToGo();
    eng.runFor(8.0);
    move(opponent, {4.0f, 0.6f, 100.0f});
    EXPECT_TRUE(race->finishSensor->passedFinishLineAI);
    EXPECT_EQ(race->finishSensor->won, 2);
    EXPECT_TRUE(race->raceStart) << "the race ends with the player's crossing only";
    eng.runFor(3.0);
    move(player, PastFinish);
    ASSERT_FALSE(race->raceStart);
    EXPECT_EQ(race->winner, 2);
    EXPECT_EQ(titleText(), "LOST");
    EXPECT_EQ(store->getFloat(keys::Coins), 2000.0f);
    EXPECT_EQ(store->getFloat(keys::XP), 50.0f);
    EXPECT_EQ(race->endCoinsText->text, "2,000");
    EXPECT_EQ(race->endXpText->text, "50");
    EXPECT_NEAR(race->timePlayer - race->timeAI, 3.0f, 0.15f) << "the opponent's clock stopped at its crossing";
    EXPECT_NE(race->playerTimeText->text, race->AITimeText->text);
    const float best = store->getFloat(keys::highscoreDrag(2));
    EXPECT_EQ(best, GetParam().newBest ? race->timePlayer : GetParam().storedBest);
    EXPECT_EQ(race->highscoreText->text, fmt::timeHundredths(best));
    EXPECT_EQ(race->playerTimeText->text, fmt::timeHundredths(race->timePlayer));
}

INSTANTIATE_TEST_SUITE_P(Best, DragRaceLoss,
                         ::testing::Values(LossCase{0.0f, true}, LossCase{60.0f, true}, LossCase{5.0f, false}));

TEST_F(DragRace, PlayerFirstWinsAndTheEndRunsOnceBehindItsPanel) {
    build(3);
    runToGo();
    eng.runFor(6.0);
    move(player, PastFinish, 2);
    EXPECT_EQ(titleText(), "WON!");
    EXPECT_EQ(store->getFloat(keys::Coins), 4500.0f);
    EXPECT_EQ(store->getFloat(keys::XP), 100.0f);
    EXPECT_NEAR(store->getFloat(keys::highscoreDrag(3)), 6.0f, 0.2f);
    // The finish zone reports the player again before the panel is up, and the opponent arrives.
    move(player, {0.0f, 0.6f, 110.0f}, 2);
    move(player, PastFinish, 2);
    move(opponent, {4.0f, 0.6f, 100.0f}, 2);
    EXPECT_EQ(race->finishSensor->won, 1);
    EXPECT_EQ(store->getFloat(keys::Coins), 4500.0f) << "paid once";
    EXPECT_EQ(store->getFloat(keys::XP), 100.0f);
    EXPECT_FALSE(race->dragAnim->isOn()) << "the panel waits half a second";
    eng.runFor(0.5);
    EXPECT_TRUE(race->dragAnim->isOn());
    EXPECT_FALSE(race->countdownText->object().activeSelf()) << "GO leaves the screen to the panel";
    EXPECT_FALSE(race->signal->object().activeSelf());
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_EQ(engine::Audio::volume(), 0.0f);
    EXPECT_EQ(titleText(), "WON!");
}

TEST_F(DragRace, CrossingTheFinishBeforeGoCountsForNothing) {
    build();
    eng.runFor(1.0);
    move(opponent, {4.0f, 0.6f, 100.0f});
    move(opponent, OpponentHome);
    EXPECT_FALSE(race->finishSensor->passedFinishLineAI);
    EXPECT_EQ(race->finishSensor->won, 0);
    runToGo();
    eng.runFor(5.0);
    move(player, PastFinish);
    EXPECT_EQ(titleText(), "WON!");
}

// MOUNTAIN CITY under code 2 as the game builds it: the car at the strip's start, the
// opponent at its marker, no traffic anywhere, the opponent standing until GO and then
// launching down the strip, and stopping past the finish.
TEST(MountainCityDragRace, OpponentLaunchesAtGoOnAStripWithoutTraffic) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::HeadlessGame game{"mapdrag"};
    engine::Engine& eng = game.eng;
    game.store->setInt(keys::ChallengeType, 2);
    game.store->setInt(keys::Car, 0);
    game.store->setInt(keys::DragStart, 1);  // left from the race before a retry
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    eng.runFrames(3);

    auto* race = scene.findComponent<DragRaceChallenge>(false);
    ASSERT_NE(race, nullptr) << "the race is on under code 2";
    EXPECT_EQ(race->track, 1);
    engine::Object* opponent = scene.findWithTag("DragCar");
    ASSERT_NE(opponent, nullptr);
    auto* ai = opponent->getComponent<vehicle::CarController>();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->AI);
    EXPECT_EQ(ai->CurrentCar, 1) << "one car up from the player's";
    EXPECT_EQ(race->opponent.get(), ai);

    auto trafficOnRoad = [&] {
        int n = 0;
        for (auto* car : scene.findComponents<traffic::ESVehicleAI>(true)) n += car->object().activeInHierarchy();
        return n;
    };
    const Vec3 opponentStart = opponent->transform().position();
    eng.runFor(1.0);
    engine::Object* arrow = scene.find("GPS Opponent Arrow");
    ASSERT_NE(arrow, nullptr) << "the GPS shows the opponent";
    const Vec3 arrowAt = arrow->transform().position() - opponentStart;
    EXPECT_LT(std::hypot(arrowAt.x, arrowAt.z), 0.5f);
    eng.runFor(3.0);
    EXPECT_FALSE(race->raceStart);
    const Vec3 waited = opponent->transform().position();
    EXPECT_LT(std::abs(waited.x - opponentStart.x), 0.3f) << "the opponent stands until GO";
    EXPECT_EQ(trafficOnRoad(), 0);

    for (int i = 0; i < 240 && !race->raceStart; ++i) eng.runFrames(1);
    ASSERT_TRUE(race->raceStart) << "the car spawned in the start position and counted down";
    EXPECT_EQ(race->countdownText->text, "GO");
    eng.runFor(3.0);
    const Vec3 launched = opponent->transform().position();
    EXPECT_GT(launched.x - waited.x, 15.0f) << "full throttle down the strip (+x)";
    EXPECT_LT(std::abs(launched.z - waited.z), 1.0f) << "straight ahead";

    // On to the finish at x = 180 and to a stop beyond it.
    for (int i = 0; i < 60 * 40 && !race->finishSensor->passedFinishLineAI; ++i) eng.runFrames(1);
    ASSERT_TRUE(race->finishSensor->passedFinishLineAI);
    EXPECT_EQ(race->finishSensor->won, 2) << "the player never left the start";
    const float timeAI = race->timeAI;
    eng.runFor(12.0);
    EXPECT_EQ(race->timeAI, timeAI) << "the opponent's clock stopped at the finish";
    auto* body = opponent->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_LT(glm::length(body->velocity()), 1.0f) << "stopped after the finish";
    const Vec3 stopped = opponent->transform().position();
    // From over 150 km/h a car needs a good 150 m: it stops on the open ground past the
    // strip's end, on its wheels and still on its line.
    EXPECT_LT(stopped.x, 180.0f + 250.0f);
    EXPECT_LT(std::abs(stopped.z - waited.z), 2.0f);
    EXPECT_GT(opponent->transform().up().y, 0.9f);
    EXPECT_EQ(trafficOnRoad(), 0);
    EXPECT_FALSE(race->okDone) << "only the player's crossing ends the race";
}

// The last car of the catalogue has none above it: the opponent drives the same model, in
// a paint of its own rather than the one the player bought.
TEST(MountainCityDragRace, AgainstTheTopCarTheOpponentIsTheSameModelInAnotherPaint) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::HeadlessGame game{"mapdragtop"};
    engine::Engine& eng = game.eng;
    game.store->setInt(keys::ChallengeType, 2);
    game.store->setInt(keys::Car, 8);
    game.store->setInt(keys::carColor(8), 4);
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    eng.runFrames(3);
    engine::Object* player = scene.findWithTag("Player");
    engine::Object* opponent = scene.findWithTag("DragCar");
    ASSERT_TRUE(player && opponent);
    EXPECT_EQ(opponent->getComponent<vehicle::CarController>()->CurrentCar, 8);
    auto paintOf = [](engine::Object& car) {
        auto* model = car.getComponentInChildren<scenes::CarModel>();
        EXPECT_TRUE(model && !model->paint.empty());
        return model && !model->paint.empty() ? model->paint[0]->material().colour : engine::Vec4(-1.0f);
    };
    const engine::Vec4 mine = paintOf(*player), theirs = paintOf(*opponent);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine, menus::CarColorGenerator::shared().colours[4]) << "the player's car keeps its bought paint";
}

// The whole race on MOUNTAIN CITY from a recorded input: W held from the frame after GO
// down the strip. The opponent stands until GO and launches with it; no traffic car is on
// the road at any time. The end comes with the player's crossing, names the one who crossed
// first, pays that result once and freezes the game behind the panel half a second later.
TEST(MountainCityDragRace, FlatOutFromGoToTheEndPanel) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    engine::InputModule::Options replay;
    replay.replayPath = std::string(TARMAC_TEST_DATA) + "/drag_flat_out.txt";
    test_support::HeadlessGame game{"mapdragrun", replay};
    engine::Engine& eng = game.eng;
    game.store->setInt(keys::ChallengeType, 2);
    game.store->setInt(keys::Car, 0);
    game.store->setFloat(keys::Coins, 0.0f);
    game.store->setFloat(keys::XP, 0.0f);
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    eng.runFrames(3);
    auto* race = scene.findComponent<DragRaceChallenge>(false);
    ASSERT_NE(race, nullptr);
    engine::Object* opponent = scene.findWithTag("DragCar");
    ASSERT_NE(opponent, nullptr);
    const float opponentStart = opponent->transform().position().x;
    int trafficSeen = 0;
    auto countTraffic = [&] {
        for (auto* car : scene.findComponents<traffic::ESVehicleAI>(true)) trafficSeen += car->object().activeInHierarchy();
    };
    for (int i = 0; i < 60 * 8 && !race->raceStart; ++i) {
        eng.runFrames(1);
        countTraffic();
        ASSERT_LT(std::abs(opponent->transform().position().x - opponentStart), 0.3f) << "moved before GO";
    }
    ASSERT_TRUE(race->raceStart);
    EXPECT_EQ(engine::Time::frameCount(), 302u) << "the recording presses W on the frame after GO";

    for (int i = 0; i < 60 * 40 && !race->okDone; ++i) {
        eng.runFrames(1);
        countTraffic();
    }
    ASSERT_TRUE(race->okDone) << "the player's car never crossed the finish";
    EXPECT_GT(opponent->transform().position().x - opponentStart, 100.0f) << "the opponent launched at GO";
    EXPECT_EQ(trafficSeen, 0) << "no traffic during the race";
    const bool won = race->winner == 1;
    ASSERT_TRUE(won || race->winner == 2);
    EXPECT_EQ(race->title->text, won ? "WON!" : "LOST");
    EXPECT_EQ(game.store->getFloat(keys::Coins), won ? 4500.0f : 2000.0f);
    EXPECT_EQ(game.store->getFloat(keys::XP), won ? 100.0f : 50.0f);
    EXPECT_EQ(game.store->getFloat(keys::highscoreDrag(1)), race->timePlayer);
    EXPECT_GT(race->timePlayer, 8.0f) << "364 m from a standing start";
    EXPECT_LT(race->timePlayer, 25.0f);
    if (!won) {
        EXPECT_LT(race->timeAI, race->timePlayer);
    }
    eng.runFrames(40);
    EXPECT_TRUE(race->dragAnim->isOn());
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_EQ(game.store->getFloat(keys::Coins), won ? 4500.0f : 2000.0f) << "paid once";
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
}

}  // namespace
