// Overtaking the player's car, on a real road with the real player car standing in the
// lane: the traffic car waits behind it, looks round after about 9.5 s and passes; a light
// nearby or another car coming keeps it waiting.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/TrafficScene.h"
#include "traffic/TrafficHorn.h"
#include "traffic/TrafficTags.h"

namespace {

using traffictest::TrafficScene;

struct Road {
    TrafficScene t;
    std::vector<traffic::ESNodeManager*> nodes;
    engine::Object* player = nullptr;
    traffic::ESVehicleAI* car = nullptr;

    Road() {
        t.ground();
        nodes = t.lane(1.75f, 0.0f, 40);
        player = &t.playerCar({1.75f, 0.3f, 150.0f});
        car = &t.trafficCar(0, {1.75f, 0.3f, 60.0f}, nodes[4]);
        t.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>().vehicleslist.emplace_back(car);
    }
    float gapAhead() const { return player->transform().position().z - car->transform().position().z; }
};

TEST(Overtake, ACarBlockedByTheStandingPlayerPassesAfterItsWait) {
    Road r;
    r.t.run(12.0);
    EXPECT_LT(traffictest::speedOf(*r.car), 0.5f) << "waits behind the player";
    EXPECT_GT(r.gapAhead(), 4.0f);
    EXPECT_EQ(r.car->overtakes(), 0);
    r.t.run(12.0);
    EXPECT_EQ(r.car->overtakes(), 1) << "looked round and set off";
    r.t.run(16.0);
    EXPECT_LT(r.gapAhead(), -20.0f) << "passed the player";
    EXPECT_FALSE(r.car->AvoidObject) << "and is back to plain driving";
    EXPECT_NEAR(r.car->transform().position().x, 1.75f, 2.5f) << "back near its lane";
    EXPECT_GT(r.car->transform().up().y, 0.9f) << "on its wheels";
}

TEST(Overtake, ALightNearbyKeepsTheCarWaiting) {
    Road r;
    engine::Object& head = r.t.scene().createObject("TrafficLight");
    head.tag = traffic::LightTag;
    head.transform().localPosition = {5.0f, 0.0f, 175.0f};
    head.addComponent<engine::BoxCollider>().size = {0.2f, 3.4f, 0.2f};
    r.t.run(30.0);
    EXPECT_EQ(r.car->overtakes(), 0);
    EXPECT_GT(r.gapAhead(), 4.0f) << "still behind the player";
}

struct TrafficCase {
    float ahead;  // metres beyond the waiting car of another traffic car in the oncoming lane
    bool passes;
};

class OncomingCar : public ::testing::TestWithParam<TrafficCase> {};

TEST_P(OncomingCar, OnlyACarBetween20And50MetresAwayPreventsThePass) {
    Road r;
    r.t.run(12.0);
    ASSERT_LT(traffictest::speedOf(*r.car), 0.5f) << "waiting behind the player";
    // A parked traffic car in the oncoming lane (no target: it stands still).
    const float z = r.car->transform().position().z + GetParam().ahead;
    r.t.trafficCar(1, {-1.75f, 0.3f, z}, nullptr);
    r.t.run(12.0);  // well past the wait
    EXPECT_EQ(r.car->overtakes() > 0, GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Distances, OncomingCar,
                         ::testing::Values(TrafficCase{30.0f, false}, TrafficCase{45.0f, false}, TrafficCase{60.0f, true}));

}  // namespace

TEST(TrafficHorn, ACarHeldUpByThePlayerHonksAndOneDrivingFreelyDoesNot) {
    Road r;
    auto* horn = r.car->getComponent<traffic::TrafficHorn>();
    ASSERT_NE(horn, nullptr) << "traffic cars carry a horn";
    horn->chance = 1.0f;
    // It drives up, stops behind the player and waits a while before it looks round.
    for (int i = 0; i < 200 && r.car->CallSensorTimer < traffic::TrafficHorn::FirstAfter - 0.5f; ++i) r.t.run(0.1);
    ASSERT_GE(r.car->CallSensorTimer, traffic::TrafficHorn::FirstAfter - 0.5f) << "held up by the player";
    EXPECT_EQ(horn->honks(), 0) << "no honk before it has waited";
    r.t.run(1.0);
    EXPECT_EQ(horn->honks(), 1) << "waiting behind the player, it honks";
    r.t.run(0.8);
    EXPECT_FALSE(horn->horn->isPlaying()) << "toots are short";

    // Nothing in its way: a whole drive without a honk.
    TrafficScene free;
    free.ground();
    auto nodes = free.lane(1.75f, 0.0f, 40);
    auto& car = free.trafficCar(0, {1.75f, 0.3f, 60.0f}, nodes[4]);
    free.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>().vehicleslist.emplace_back(&car);
    car.getComponent<traffic::TrafficHorn>()->chance = 1.0f;
    free.run(15.0);
    EXPECT_EQ(car.getComponent<traffic::TrafficHorn>()->honks(), 0);
}
