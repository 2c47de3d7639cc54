// Traffic cars on a real Bullet road, headless: cruising along the node chain at the cap,
// stopping for a red light and going on green, queues behind it, and switching off.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "menus/CarColorGenerator.h"
#include <set>
#include <string>
#include "state/Keys.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/TrafficHeadlights.h"
#include "traffic/TrafficScene.h"

namespace {

using traffictest::TrafficScene;

TEST(TrafficDrive, ACarFollowsItsLaneAtTheCruiseCap) {
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(1.75f, 0.0f, 40);
    t.playerMarker({0.0f, 0.0f, -50.0f});
    auto& car = t.trafficCar(0, {1.75f, 0.3f, 0.0f}, nodes[1]);
    t.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>().vehicleslist.emplace_back(&car);
    t.run(15.0);
    const engine::Vec3 p = car.transform().position();
    // 120 m in 15 s asks for an average of 8 m/s, which leaves time to pull away from a
    // standstill.
    EXPECT_GT(p.z, 120.0f) << "drove along the lane";
    EXPECT_NEAR(p.x, 1.75f, 1.0f) << "kept to its lane";
    EXPECT_NEAR(traffictest::speedOf(car), car.backuptopspeed, 3.0f);
    EXPECT_TRUE(car.object().activeSelf());
}

}  // namespace

namespace {

// Counts the solid contacts a car's body makes with anything but the ground.
struct ContactCounter : engine::Component {
    int hits = 0;
    void onCollisionEnter(const engine::Collision& c) override {
        if (c.object() && c.object()->name != "Ground") ++hits;
    }
};

TEST(TrafficDrive, ARedLightStopsTheFirstCarBeforeItsLineAndAQueueFormsWithoutContact) {
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(1.75f, -80.0f, 30);  // node 14 stands at z = 200
    t.playerMarker({0.0f, 0.0f, 0.0f});
    traffic::ESTrafficLghtCtrl& light = t.light(*nodes[14]);
    std::vector<traffic::ESVehicleAI*> cars;
    std::vector<ContactCounter*> contacts;
    auto& job = t.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>();
    for (int i = 0; i < 3; ++i) {
        // The cars start 25 m apart at z = 40, 15 and -10, and each heads for a node level with it
        // or just ahead: node 6 at 40, node 5 at 20 and node 4 at 0.
        auto& car = t.trafficCar(i, {1.75f, 0.3f, 40.0f - 25.0f * float(i)}, nodes[size_t(6 - i)]);
        cars.push_back(&car);
        contacts.push_back(&car.object().addComponent<ContactCounter>());
        job.vehicleslist.emplace_back(&car);
    }
    t.run(40.0);
    const float stopLine = nodes[14]->transform().position().z - 2.0f;  // the zone's near edge
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_LT(traffictest::speedOf(*cars[i]), 0.5f) << "car " << i << " waits";
        EXPECT_EQ(contacts[i]->hits, 0) << "car " << i << " touched another";
    }
    // The nose is taken as 2.4 m ahead of the car's centre. With the line at z = 198, the first
    // car passes if its nose rests between 192 and 198.
    const float front0 = cars[0]->transform().position().z + 2.4f;
    EXPECT_LT(front0, stopLine) << "the first car stops before the line";
    EXPECT_GT(front0, stopLine - 6.0f) << "and close to it";
    EXPECT_TRUE(cars[0]->Stop);
    for (size_t i = 1; i < cars.size(); ++i) {
        const float gap = cars[i - 1]->transform().position().z - cars[i]->transform().position().z;
        EXPECT_GT(gap, 5.0f) << "car " << i << " keeps its distance";
        EXPECT_LT(gap, 12.0f) << "car " << i << " queues up close";
    }
    // Green: all three drive on through the junction.
    light.simulate = true;
    light.slowdowntime = 1000.0f;
    bool lastWasThird = false;
    // Stepped one frame at a time because the light lets go of its last car once it is 50 m on:
    // looked at only after the 20 s, LastVeh would be empty and the moment would be missed.
    for (int f = 0; f < 20 * 60; ++f) {
        t.frames(1);
        lastWasThird = lastWasThird || light.LastVeh.get() == &cars[2]->object();
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_GT(cars[i]->transform().position().z, stopLine + 20.0f) << "car " << i << " went on green";
        EXPECT_EQ(contacts[i]->hits, 0) << "car " << i << " touched another";
    }
    EXPECT_TRUE(lastWasThird) << "the last car through became the light's last car";
    EXPECT_FALSE(light.LastVeh) << "and let go of it 50 m on";
}

}  // namespace

namespace {

TEST(TrafficDrive, OnlyTheLightsOwnZoneLeavingEndsARedStop) {
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(1.75f, -80.0f, 30);
    t.playerMarker({0.0f, 0.0f, 0.0f});
    t.light(*nodes[10]);  // z = 120, red
    auto& car = t.trafficCar(0, {1.75f, 0.3f, 60.0f}, nodes[8]);
    t.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>().vehicleslist.emplace_back(&car);
    t.run(15.0);
    ASSERT_TRUE(car.Stop);
    const float waitedAt = car.transform().position().z;
    // Something else touches the sensor zone and goes away again.
    engine::Object& box = t.scene().createObject("Crate");
    box.tag = "Crate";
    // 3.2 m ahead of the car's centre, the half-metre crate starts 2.95 m ahead, clear of a nose
    // 2.4 m out but inside the sensor in front of it.
    box.transform().localPosition = car.transform().position() + engine::Vec3(0.0f, 0.8f, 3.2f);
    box.addComponent<engine::BoxCollider>().size = engine::Vec3(0.5f);
    t.frames(5);
    // Switching the crate off ends the touch while the light is still red. If any leaving object
    // cleared Stop, the car would drive off in the 5 s that follow.
    box.setActive(false);
    t.run(5.0);
    EXPECT_TRUE(car.Stop) << "still waiting for green";
    EXPECT_NEAR(car.transform().position().z, waitedAt, 0.3f) << "did not run the red";
}

}  // namespace

namespace {

TEST(TrafficDrive, LampsBurnAfterDarkAndGoOutByDay) {
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(1.75f, 0.0f, 10);
    t.playerMarker({0.0f, 0.0f, 0.0f});
    engine::prefs().setFloat(keys::TimeOfDay, 22.5f);
    auto& car = t.trafficCar(0, {1.75f, 0.3f, 0.0f}, nodes[1]);
    auto* lamps = car.getComponent<traffic::TrafficHeadlights>();
    ASSERT_NE(lamps, nullptr);
    t.frames(2);
    EXPECT_TRUE(lamps->lamps->activeSelf()) << "night";
    // Passing true includes inactive children, so a light that is merely switched off would be
    // found as well.
    EXPECT_TRUE(lamps->lamps->getComponentsInChildren<engine::Light>(true).empty()) << "lenses, no beams";
    engine::prefs().setFloat(keys::TimeOfDay, 11.0f);
    t.run(1.2);
    EXPECT_FALSE(lamps->lamps->activeSelf()) << "day";
}

}  // namespace

namespace {

struct HeldCase {
    const char* what;
    engine::Vec3 movesTo;  // where the car it braked for goes and stays (heading +x)
    bool drivesOn;
};

class HeldByAStandingCar : public ::testing::TestWithParam<HeldCase> {};

// A car crosses the traffic car's nose and stops again within 20 m.
TEST_P(HeldByAStandingCar, OnlyACarOffTheNoseAndOutOfTheSensorIsLetGo) {
    const HeldCase& c = GetParam();
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(0.0f, 0.0f, 20);
    t.playerMarker({0.0f, 0.0f, -100.0f});
    auto& car = t.trafficCar(0, {0.0f, 0.3f, 0.0f}, nodes[2]);
    // This car has no target node and is not put on the job's list, so it stands where it is put.
    // It is 3.6 m ahead and is turned by 90 degrees below, which lays it across the first car's
    // nose.
    auto& other = t.trafficCar(1, {1.0f, 0.3f, 3.6f}, nullptr);
    other.transform().setRotation(engine::math::fromEuler({0.0f, 90.0f, 0.0f}));
    t.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>().vehicleslist.emplace_back(&car);
    t.run(1.0);
    ASSERT_TRUE(car.triggerobjectbraking) << c.what << ": brakes for the car across its nose";
    auto* body = other.getComponent<engine::RigidBody>();
    // The body and the transform are moved together, so that they agree on the new place when the
    // next step starts.
    body->setPosition(c.movesTo);
    other.transform().setPosition(c.movesTo);
    t.run(8.0);
    EXPECT_EQ(car.transform().position().z > 10.0f, c.drivesOn) << c.what;
}

// The three places are about 8.9, 14 and 3.7 m from the first car's start, all within 20 m, so
// nearness alone cannot explain why only the first one lets it go.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldByAStandingCar,
    ::testing::Values(HeldCase{"stopped 8 m off to the side", {8.0f, 0.3f, 4.0f}, true},
                      HeldCase{"stopped 12 m ahead in the lane", {0.0f, 0.3f, 14.0f}, false},
                      HeldCase{"still across the nose", {1.0f, 0.3f, 3.6f}, false}));

}  // namespace

namespace {

// A crossing on the test road: the lane along +Z meets a lane going off to each side at
// node 6; straight on is its next node, the two side lanes are its branches.
struct Crossing {
    TrafficScene t;
    std::vector<traffic::ESNodeManager*> main, left, right;
    Crossing() {
        t.ground();
        main = t.lane(0.0f, 0.0f, 14);
        left = t.lane(-4.0f, 126.0f, 1);
        right = t.lane(4.0f, 126.0f, 1);
        // The side lanes head off west and east from the crossing.
        for (auto* side : {&left, &right}) {
            const float dir = side == &left ? -1.0f : 1.0f;
            // Laid as an ordinary lane to get its nodes linked, then moved: the x values run from
            // 24 to 164 on the given side, while the links stay as they were.
            auto more = t.lane(0.0f, 0.0f, 8);
            for (size_t i = 0; i < more.size(); ++i)
                more[i]->transform().localPosition = {dir * (24.0f + 20.0f * float(i)), 0.0f, 123.0f};
            (*side)[0]->transform().localPosition = {dir * 6.0f, 0.0f, 123.0f};
            (*side)[0]->NextNode = more[0];
        }
        main[6]->ConnectedNode = {left[0], right[0]};
        t.playerMarker({0.0f, 0.0f, 60.0f});
    }
};

TEST(TrafficJunction, ACrossingSendsAThirdOfTheCarsEachWay) {
    Crossing c;
    c.t.frames(1);
    auto& car = c.t.trafficCar(0, {0.0f, 0.3f, 60.0f}, c.main[4]);
    car.object().setActive(false);  // only its choice is watched here
    int straight = 0, left = 0, right = 0;
    for (int i = 0; i < 3000; ++i) {
        // The target and the distance are put back each round, so every draw starts from the same
        // state whatever CheckDist changed.
        car.TargetNode = c.main[6];
        car.checkfirstdist = 100.0f;  // within 50 m, not yet reached
        car.CheckDist();
        straight += car.NextTarget.get() == c.main[7];
        left += car.NextTarget.get() == c.left[0];
        right += car.NextTarget.get() == c.right[0];
    }
    // A sum of 3000 means that every round chose one of the three ways: an empty or foreign
    // NextTarget would add to none of them.
    EXPECT_EQ(straight + left + right, 3000);
    // For 3000 draws at one in three the standard deviation is sqrt(3000 * 1/3 * 2/3), about 26,
    // so 120 is more than four of them and chance alone hardly ever fails the test.
    for (int n : {straight, left, right}) EXPECT_NEAR(n, 1000, 120);
}

TEST(TrafficJunction, CarsTakeTheCrossingAtTheCautiousSpeedAndDriveOnEveryWay) {
    Crossing c;
    std::vector<traffic::ESVehicleAI*> cars;
    auto& job = c.t.scene().createObject("Job").addComponent<traffic::ES_AI_Multi_thread>();
    for (int i = 0; i < 6; ++i) {
        auto& car = c.t.trafficCar(i, {0.0f, 0.3f, 20.0f - 30.0f * float(i)}, c.main[2]);
        cars.push_back(&car);
        job.vehicleslist.emplace_back(&car);
    }
    float fastestAtCrossing = 0.0f;
    for (int f = 0; f < 60 * 60; ++f) {
        c.t.frames(1);
        // Speeds count only while a car heads for node 6 and is more than 4 m past node 5, that is
        // beyond z = 104, so the stretch where it first starts to slow down is left out.
        for (auto* car : cars)
            if (car->object().activeSelf() && car->TargetNode.get() == c.main[6] &&
                car->transform().position().z > c.main[5]->transform().position().z + 4.0f)
                fastestAtCrossing = std::max(fastestAtCrossing, traffictest::speedOf(*car));
    }
    EXPECT_LT(fastestAtCrossing, cars[0]->CautiosSpeed + 3.0f) << "near the crossing the cap is the cautious speed";
    int west = 0, east = 0, north = 0;
    for (auto* car : cars) {
        const engine::Vec3 p = car->transform().position();
        // The three regions do not overlap on these lanes: the side lanes run at z = 123 and the
        // main lane at x = 0, so a sum of 6 counts each car once.
        west += p.x < -20.0f;
        east += p.x > 20.0f;
        north += p.z > 150.0f;
        EXPECT_GT(car->transform().up().y, 0.9f);
    }
    EXPECT_EQ(west + east + north, 6) << "every car went through one way or another";
}

}  // namespace

namespace {

TEST(TrafficLooks, ACarIsDrawnInAFewPartsAndFarOffInOneWithItsOwnPaint) {
    TrafficScene t;
    std::set<std::string> paints;
    for (int i = 0; i < 12; ++i) {
        auto& car = t.trafficCar(i % 9, {10.0f * float(i), 0.3f, 0.0f}, nullptr);
        t.frames(1);
        int drawn = 0, hiddenFar = 0;
        engine::MeshRenderer* whole = nullptr;
        for (auto* r : car.object().getComponentsInChildren<engine::MeshRenderer>(false)) {
            if (!r->enabled()) continue;
            ++drawn;
            // The merged mesh is counted in drawn but not in hiddenFar, hence the drawn - 1 below.
            // A part counts as hidden when its last level of detail has no indices and so draws
            // nothing.
            if (r->object().name == "Car Merged") whole = r;
            else if (!r->lods().empty() && r->lods().back().mesh->indices.empty()) ++hiddenFar;
        }
        EXPECT_LE(drawn, 8) << "near by: body and fixed parts, windows, four wheels, shadow";
        ASSERT_NE(whole, nullptr);
        ASSERT_EQ(whole->lods().size(), 2u) << "the whole car, then boxes";
        EXPECT_EQ(hiddenFar, drawn - 1) << "every other part drops out with distance";
        const auto& boxes = *whole->lods().back().mesh;
        ASSERT_FALSE(boxes.colours.empty());
        const engine::Vec4 paint = boxes.colours.front();
        int index = -1;
        for (int k = 0; k < 10; ++k)
            if (glm::length(paint - menus::CarColorGenerator::shared().colours[size_t(k)]) < 1e-4f) index = k;
        EXPECT_GE(index, 0) << "painted in one of the first ten colours";
        paints.insert(std::to_string(index));
    }
    // Twelve cars share ten colours, so some must repeat; at least four different ones are enough
    // here.
    EXPECT_GT(paints.size(), 3u) << "each car its own";
}

}  // namespace
