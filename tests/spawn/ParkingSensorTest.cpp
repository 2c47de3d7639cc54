// The reversing sensor on a real catalogue car standing in R, with a wall behind it: the
// beep interval is half the distance in seconds, and with nothing behind the car, or in D,
// it stays quiet.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "state/Keys.h"
#include "scenes/CarTemplates.h"
#include "vehicle/ParkingSensor.h"
#include "spawn/SpawnScene.h"

namespace {

using engine::Vec3;
using spawntest::SpawnScene;

struct ReversingCar {
    engine::Object* car;
    engine::Object* sensor;
};

// A car held by its handbrake, facing `yaw`, settled on the ground with R not yet selected.
ReversingCar parkedCar(SpawnScene& s, float yaw) {
    s.ground();
    s.store().setInt(keys::Drive, 1);
    s.store().setInt(keys::HandB, 1);
    engine::Object& car = scenes::carTemplate(2)(s.scene(), {0, 0.2f, 0}, engine::math::fromEuler({0, yaw, 0}));
    s.run(1.0);
    return {&car, car.findChild(scenes::ParkingSensorName)};
}

void selectReverse(SpawnScene& s, bool reverse) {
    s.store().setInt(keys::Drive, reverse ? 0 : 1);
    s.store().setInt(keys::ReverseL, reverse ? 1 : 0);
}

// Game times at which beeps started during `seconds`.
std::vector<double> beepTimes(SpawnScene& s, double seconds) {
    std::vector<double> at;
    size_t heard = SpawnScene::started("beep");
    const int frames = int(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
        s.frames(1);
        const size_t now = SpawnScene::started("beep");
        for (; heard < now; ++heard) at.push_back(engine::Time::time());
    }
    return at;
}

TEST(ParkingSensor, BeepsAtHalfTheDistanceInSecondsBehindTheCar) {
    const struct {
        float yaw;       // the sensor looks behind the car, whichever way it faces
        float distance;  // sensor to wall, m (just inside the 4 m the sensor looks)
    } cases[] = {{0.0f, 3.95f}, {90.0f, 3.95f}, {0.0f, 1.0f}, {225.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", wall at " << c.distance << " m");
        SpawnScene s;
        ReversingCar rc = parkedCar(s, c.yaw);
        ASSERT_NE(rc.sensor, nullptr);
        EXPECT_FALSE(rc.sensor->activeSelf());

        const Vec3 back = -rc.car->transform().forward();
        const Vec3 at = rc.sensor->transform().position();
        engine::Object& wall = s.wall(at + back * (c.distance + 0.25f), {6.0f, 3.0f, 0.5f});
        wall.transform().localRotation = rc.car->transform().rotation();
        selectReverse(s, true);
        s.frames(2);
        ASSERT_TRUE(rc.sensor->activeInHierarchy());
        EXPECT_NEAR(rc.sensor->getComponent<vehicle::ParkingSensor>()->obstacleDistance(), c.distance, 0.02f);

        const double interval = c.distance * 0.5;
        const std::vector<double> beeps = beepTimes(s, interval * 4.0 + 0.2);
        ASSERT_GE(beeps.size(), 3u);
        for (size_t i = 1; i < beeps.size(); ++i) EXPECT_NEAR(beeps[i] - beeps[i - 1], interval, 2.5 / 60.0) << i;
    }
}

TEST(ParkingSensor, QuietWithNothingBehindOrInDrive) {
    SpawnScene s;
    ReversingCar rc = parkedCar(s, 30.0f);
    ASSERT_NE(rc.sensor, nullptr);
    // Something in front of the car and something just out of reach behind it.
    const Vec3 fwd = rc.car->transform().forward();
    const Vec3 at = rc.sensor->transform().position();
    s.wall(rc.car->transform().position() + fwd * 4.0f + Vec3(0, 1, 0), {8.0f, 3.0f, 0.5f});
    engine::Object& far = s.wall(at - fwd * 4.6f, {8.0f, 3.0f, 0.5f});
    far.transform().localRotation = rc.car->transform().rotation();
    selectReverse(s, true);
    EXPECT_TRUE(beepTimes(s, 3.0).empty());

    // An obstacle comes into range: beeping starts, and stops when it is gone again.
    engine::Object& near = s.wall(at - fwd * 2.25f, {8.0f, 3.0f, 0.5f});
    near.transform().localRotation = rc.car->transform().rotation();
    EXPECT_FALSE(beepTimes(s, 2.5).empty());
    near.destroy();
    s.frames(1);
    EXPECT_TRUE(beepTimes(s, 3.0).empty());

    // In D the sensor is switched off, even with the wall right behind.
    s.wall(at - fwd * 0.75f, {8.0f, 3.0f, 0.5f}).transform().localRotation = rc.car->transform().rotation();
    selectReverse(s, false);
    s.frames(2);
    EXPECT_FALSE(rc.sensor->activeInHierarchy());
    EXPECT_TRUE(beepTimes(s, 2.0).empty());
}

}  // namespace
