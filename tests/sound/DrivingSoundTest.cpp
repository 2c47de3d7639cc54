// MOUNTAIN CITY as the game assembles it, with the mixer's output captured headless: the
// throttle held gives an engine well above silence, the pause menu silences the mix within
// a frame, and a town of 200 traffic cars around the player never clips and never mixes
// more than the shared voices.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "camera/Ambience.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/RigidBody.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"
#include "support/HeadlessGame.h"
#include "support/MixAnalysis.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESSpawnManager.h"
#include "vehicle/RoadSound.h"

namespace {

constexpr int Rate = engine::AudioMixer::kSampleRate;

class DrivingSound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        engine::Audio::setVolume(1.0f);
        engine::AudioMixer::setCapture(&capture);
    }
    void TearDown() override {
        engine::AudioMixer::setCapture(nullptr);
        engine::InputModule::injectKey(engine::Key::W, false);
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
    }
    // The map, with `traffic` cars all on the road from the start (or the map's own traffic).
    void load(int traffic = -1) {
        engine::Random::seed(11);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        if (traffic >= 0) {
            auto* spawner = s->findComponent<traffic::ESSpawnManager>(true);
            ASSERT_NE(spawner, nullptr);
            spawner->MaxAllowedVehicles = traffic;
            spawner->useStoredDensity = false;
            spawner->densityScale = 1.0f;
            spawner->SpawnStartTime = 1e9f;
            spawner->StartFill = 1.0f;
            spawner->StartFillSpacing = 12.0f;
        }
        scene = &game.eng.scenes().setActive(std::move(s));
        game.eng.runFrames(2);
        capture.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.eng.frame(1.0f / 60.0f);
    }
    float rmsOf(double from, double length) const {
        return test_support::rms(test_support::leftChannel(capture, size_t(from * Rate), size_t(length * Rate)));
    }

    test_support::HeadlessGame game{"drivingsound"};
    engine::Scene* scene = nullptr;
    std::vector<float> capture;
};

}  // namespace

TEST_F(DrivingSound, HeldThrottleIsWellAboveSilenceAndPauseSilencesWithinAFrame) {
    load();
    engine::InputModule::injectKey(engine::Key::W, true);
    frames(5 * 60);
    EXPECT_GT(game.store->getFloat(keys::CarSpeed), 5.0f) << "the car drove off";
    for (double t = 1.0; t < 5.0; t += 0.5) {
        SCOPED_TRACE(t);
        EXPECT_GT(rmsOf(t, 0.5), 0.03f) << "the engine is heard all the way";
    }
    EXPECT_GT(rmsOf(1.0, 4.0), 0.05f);
    // Under the engine, the tyres on the road and the wind of the drive.
    engine::Object* car = scene->findWithTag("Player");
    ASSERT_NE(car, nullptr);
    auto* road = car->getComponent<vehicle::RoadSound>();
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->rumble->isPlaying());
    EXPECT_GT(road->rumble->volume, 0.05f);
    EXPECT_GT(road->wind->volume, 0.0f);
    EXPECT_EQ(road->surface(), vehicle::RoadSurface::Road) << "the start is on the street";

    // Escape opens the pause menu; the frame that opens it glides to zero and stays there.
    engine::InputModule::injectKey(engine::Key::Escape, true);
    const size_t before = capture.size();
    frames(1);
    engine::InputModule::injectKey(engine::Key::Escape, false);
    auto* pause = scene->findComponent<menus::PauseMenuREAL>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->isPause);
    const size_t ramp = 2 * engine::AudioMixer::kRampSamples;
    ASSERT_GT(capture.size(), before + ramp);
    for (size_t i = before + ramp; i < capture.size(); ++i) ASSERT_EQ(capture[i], 0.0f) << "sample " << i - before;
    frames(30);
    for (size_t i = before + ramp; i < capture.size(); ++i) ASSERT_EQ(capture[i], 0.0f);
}

TEST_F(DrivingSound, TwoHundredTrafficCarsNeverClipAndShareTheVoices) {
    load(200);
    engine::InputModule::injectKey(engine::Key::W, true);
    int mostVoiced = 0, mostMixed = 0, heard = 0;
    for (int f = 0; f < 6 * 60; ++f) {
        frames(1);
        int voiced = 0;
        for (engine::AudioSource* s : scene->findComponents<engine::AudioSource>(true)) voiced += s->spatial && s->voiced();
        mostVoiced = std::max(mostVoiced, voiced);
        mostMixed = std::max(mostMixed, engine::AudioMixer::mixedCount());
        heard += voiced > 0;
    }
    int traffic = 0;
    for (engine::Object* o : scene->findAllWithTag("AIVehicle")) traffic += o->activeInHierarchy();
    EXPECT_GE(traffic, 100) << "the town is full";
    EXPECT_LE(mostVoiced, engine::AudioSource::kSpatialVoices);
    EXPECT_GE(mostVoiced, 4) << "the nearest cars are heard";
    EXPECT_GT(heard, 5 * 60);
    // The player's own sounds come on top of the shared voices: two engine layers, the
    // rumble, the wind, a skid, the brake squeal, two ambience beds, the odd one-shot, and
    // the few voices still fading out after giving way. Not one per traffic car.
    EXPECT_LE(mostMixed, engine::AudioSource::kSpatialVoices + 12);
    float peak = 0.0f;
    size_t bent = 0;
    for (float s : capture) {
        peak = std::max(peak, std::abs(s));
        bent += std::abs(s) > 0.8f;  // where the limiter starts to bend the wave
    }
    EXPECT_LE(peak, 1.0f) << "the mix never passes full scale";
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(double(bent), 0.01 * double(capture.size())) << "a busy town leaves headroom, it is not squashed";
}

TEST_F(DrivingSound, TheTownHumsAndTheMountainRoadHasBirds) {
    load();
    frames(3 * 60);
    auto* bed = scene->findComponent<camera::Ambience>();
    ASSERT_NE(bed, nullptr);
    EXPECT_LT(bed->natureShare(), 0.05f);
    EXPECT_GT(bed->town->volume, 2.0f * bed->nature->volume) << "in town the traffic's hum carries";
    EXPECT_TRUE(bed->town->isPlaying());

    // Up to the highest point of the roads.
    engine::Vec3 top{0.0f, -1e9f, 0.0f};
    for (traffic::ESNodeManager* n : scene->findComponents<traffic::ESNodeManager>(true))
        if (n->transform().position().y > top.y) top = n->transform().position();
    engine::Object* car = scene->findWithTag("Player");
    ASSERT_NE(car, nullptr);
    ASSERT_GT(top.y, car->transform().position().y + 40.0f) << "the map has a mountain road";
    car->getComponent<engine::RigidBody>()->setPosition(top + engine::Vec3(0.0f, 1.0f, 0.0f));
    frames(8 * 60);
    EXPECT_GT(bed->natureShare(), 0.9f);
    EXPECT_GT(bed->nature->volume, 2.0f * bed->town->volume) << "up the mountain the birds take over";
}
