// The fuel runs driven for their whole 200 seconds on MOUNTAIN CITY, the way players drive
// them: laps of the town's outer streets, steered through the tilt input and held at a
// speed with the throttle and brake keys, in D or in sport mode. The dashboard's fuel model
// decides the result, so this shows which driving lands in which band of pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "challenges/ChallengesManager.h"
#include "challenges/ConsumptionChallenge.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "support/HeadlessGame.h"
#include "support/TiltDriver.h"
#include "state/Keys.h"

namespace {

using engine::Key;
namespace codes = challenges::codes;

struct Style {
    const char* name;
    float straightKmh;  // held between the corners
    float cornerKmh;    // at the corners
    bool sport;
    int code;
    float minConsumption, maxConsumption;  // the band the run must land in
    float coins;                           // its pay
};

// Laps the ring of Avenue, Street 200, Road -160 and Street -200, on the right-hand lanes.
class RingDriver {
public:
    explicit RingDriver(const Style& s) : style_(s) {}

    void step(const engine::Object& car, float speed) {
        static constexpr float Corners[4][2] = {{198.1f, -1.75f}, {198.1f, -158.1f}, {-198.1f, -158.1f}, {-198.1f, -1.75f}};
        const engine::Vec3 p = car.transform().position();
        const float* from = Corners[(next_ + 3) % 4];
        const float* to = Corners[next_];
        float sx = to[0] - from[0], sz = to[1] - from[1];
        const float length = std::hypot(sx, sz);
        sx /= length;
        sz /= length;
        const float along = (p.x - from[0]) * sx + (p.z - from[1]) * sz;
        const float left = length - along;
        if (left < 7.0f) next_ = (next_ + 1) % 4;
        // Aim 10 m ahead on the lane: steer by the angle to that point.
        const float ahead = std::min(along + 10.0f, length);
        driver_.steerTowards(car, {from[0] + sx * ahead - p.x, from[1] + sz * ahead - p.z}, 2.0f);
        // Brake for the corner from as far as 3 m/s^2 needs.
        const float corner = style_.cornerKmh / 3.6f;
        const float brakeFrom = (speed * speed - corner * corner) / 6.0f + 12.0f;
        const float target = (left < brakeFrom ? style_.cornerKmh : style_.straightKmh) / 3.6f;
        driver_.holdSpeed(speed, target, 0.5f, 2.0f);
    }
    void release() { driver_.release(); }

private:
    Style style_;
    int next_ = 0;
    test_support::TiltDriver driver_;
};

class FuelRunDriving : public ::testing::TestWithParam<Style> {};

TEST_P(FuelRunDriving, LandsInItsBand) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    const Style& style = GetParam();
    test_support::HeadlessGame game{"fueldrive"};
    engine::Engine& eng = game.eng;
    game.store->setInt(keys::ChallengeType, style.code);
    game.store->setInt(keys::Car, 0);
    game.store->setInt(keys::TrafficDensity, 0);
    game.store->setInt(keys::Steering, 2);
    const float coins = game.store->getFloat(keys::Coins);
    engine::Scene* map = game.startMountainCity();
    ASSERT_NE(map, nullptr);
    engine::Scene& scene = *map;
    auto* run = scene.findComponent<challenges::ConsumptionChallenge>(false);
    ASSERT_NE(run, nullptr);
    engine::Object* car = scene.findWithTag("Player");
    ASSERT_NE(car, nullptr);
    if (style.sport) {
        engine::InputModule::injectKey(Key::G, true);
        eng.runFrames(1);
        engine::InputModule::injectKey(Key::G, false);
    }
    RingDriver driver(style);
    for (int f = 0; f < 60 * 202 && !run->end; ++f) {
        driver.step(*car, game.store->getFloat(keys::CarSpeed));
        eng.frame(1.0f / 60.0f);
    }
    driver.release();
    ASSERT_TRUE(run->end) << "the run ended";
    const float km = game.store->getFloat(keys::DistanceNow);
    std::printf("%s: %.1f l/100 km over %.2f km, %.0f coins\n", style.name, run->consumption, km, run->endCoins);
    EXPECT_GE(run->consumption, style.minConsumption);
    EXPECT_LE(run->consumption, style.maxConsumption);
    EXPECT_EQ(run->endCoins, style.coins);
    eng.runFrames(2);
    EXPECT_EQ(game.store->getFloat(keys::Coins), coins + style.coins);
    const bool counted = style.coins > 0.0f;
    EXPECT_EQ(run->tooShort, !counted);
    const float best = game.store->getFloat(style.code == codes::LowCons ? keys::highScoreConsLow(run->track)
                                                                         : keys::highScoreConsHigh(run->track));
    EXPECT_EQ(best, counted ? run->consumption : 0.0f) << "a run too short stores no best";
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
}

// Measured with car 0: the fuel burnt follows the engine speed, so D's early upshifts make
// steady driving the thrifty one, while sport mode's held gears burn three times as much.
INSTANTIATE_TEST_SUITE_P(
    Styles, FuelRunDriving,
    ::testing::Values(Style{"flat out in D", 250, 30, false, codes::LowCons, 10.0f, 15.0f, 5000},
                      Style{"steady 60 in D", 60, 25, false, codes::LowCons, 15.0f, 25.0f, 3000},
                      Style{"steady 60 in sport", 60, 25, true, codes::HighCons, 50.0f, 69.0f, 4500},
                      Style{"crawling", 8, 8, false, codes::HighCons, 50.0f, 99.0f, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
