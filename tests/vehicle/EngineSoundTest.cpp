// The engine note as the mixer renders it, headless: its fundamental follows the revs from
// idle to the limiter and drops on an upshift, each car sounds like its own engine, the
// starter runs before the note, and an empty tank silences it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "support/MixAnalysis.h"
#include "vehicle/CarTestScene.h"
#include "vehicle/EngineSound.h"

namespace {

using vehicle::EngineSound;

constexpr int Rate = engine::AudioMixer::kSampleRate;
constexpr size_t Window = 4096;

// The firing frequency of an engine turning at `rpm`: cylinders fire once every two turns.
float firingHz(const vehicle::EngineVoice& s, float rpm) { return rpm / 60.0f * float(s.cylinders) / 2.0f; }

struct Sample {
    double at;  // seconds into the capture
    float rpm;
    int gear;
};

// One car on a flat plain with the mixer running, every frame's output captured.
class EngineSoundTest : public ::testing::Test {
protected:
    EngineSoundTest() {
        engine::Audio::setVolume(1.0f);
        scene.engine().addModule(&audio);
        scene.flatGround(4000.0f);
        engine::AudioMixer::setCapture(&capture);
    }
    ~EngineSoundTest() override { engine::AudioMixer::setCapture(nullptr); }

    cartest::Car addCar(int index) {
        vehicle::CarBuildOptions o;
        o.player = true;
        cartest::Car car = scene.addCar(cartest::shippedCatalogue().cars[size_t(index)], index, o);
        sound = car.object->getComponent<EngineSound>();
        return car;
    }
    double captured() const { return double(capture.size() / 2) / Rate; }
    // Runs frame by frame, noting the note's engine speed and the gear as the mix goes.
    void drive(double seconds) {
        scene.activate();
        const double end = captured() + seconds;
        while (captured() < end) {
            scene.engine().frame(1.0f / 60.0f);
            if (sound) samples.push_back({captured(), sound->rpm(), car.controller->GearNum()});
        }
    }
    float pitchAt(double t) const {
        const auto from = size_t(std::max(0.0, t * Rate - double(Window) / 2));
        return test_support::fundamentalHz(test_support::leftChannel(capture, from, Window));
    }
    float levelAt(double t, double length = 0.25) const {
        return test_support::rms(test_support::leftChannel(capture, size_t(t * Rate), size_t(length * Rate)));
    }

    cartest::CarTestScene scene;
    engine::AudioModule audio{engine::AudioModule::Options{}};
    std::vector<float> capture;
    std::vector<Sample> samples;
    EngineSound* sound = nullptr;
    cartest::Car car;
};

}  // namespace

TEST_F(EngineSoundTest, FundamentalRisesWithTheRevsToTheLimiterAndFallsOnAnUpshift) {
    engine::prefs().setInt(keys::Sport, 1);  // sport mode runs each gear up to the limiter
    car = addCar(0);
    ASSERT_NE(sound, nullptr);
    const vehicle::EngineVoice& voice = sound->sound;
    drive(2.2);  // crank, catch, settle at idle
    const float idle = pitchAt(captured() - 0.2);
    EXPECT_NEAR(idle, firingHz(voice, voice.idleRpm), 0.12f * firingHz(voice, voice.idleRpm)) << "idles at its idle speed";

    car.driver->throttle = 1.0f;
    drive(7.0);
    // Within first gear the note climbs; at its top the limiter's speed.
    const auto shift = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.gear == 1; });
    ASSERT_NE(shift, samples.end()) << "the car reached second gear";
    float last = idle, top = 0.0f;
    int rises = 0, steps = 0;
    for (double t = 2.4; t < shift->at - 0.1; t += 0.1) {
        const float f = pitchAt(t);
        rises += f > last;
        ++steps;
        last = f;
        top = std::max(top, f);
    }
    ASSERT_GT(steps, 3);
    EXPECT_GE(rises, steps - 1) << "the note rises through the gear";
    EXPECT_GT(top, 0.85f * firingHz(voice, voice.limiterRpm)) << "up to the limiter";
    const float before = pitchAt(shift->at - 0.1);
    const float after = pitchAt(shift->at + 0.35);
    EXPECT_LT(after, 0.85f * before) << "the upshift drops the note";
    // And all along, what sounds is what the revs say.
    int agree = 0, measured = 0;
    for (const Sample& s : samples) {
        if (s.at < 2.2 || s.rpm < voice.idleRpm) continue;
        const float f = pitchAt(s.at - 1.0 / 60.0);
        ++measured;
        agree += std::abs(f - firingHz(voice, s.rpm)) < 0.1f * firingHz(voice, s.rpm);
    }
    EXPECT_GT(agree, measured * 8 / 10) << agree << " of " << measured;
}

TEST_F(EngineSoundTest, CranksFirstThenRunsAndFallsSilentWithAnEmptyTank) {
    engine::prefs().setInt(keys::Fuel, 1);
    car = addCar(4);
    drive(0.4);
    EXPECT_TRUE(engine::AudioMixer::isPlaying("starter"));
    EXPECT_LT(sound->rpm(), 1.0f) << "no note while the starter turns";
    drive(1.6);
    EXPECT_TRUE(sound->running());
    EXPECT_GT(levelAt(captured() - 0.3), 0.02f) << "the engine idles audibly";

    engine::prefs().setInt(keys::Fuel, 0);
    drive(2.0);
    EXPECT_FALSE(sound->running());
    EXPECT_LT(levelAt(captured() - 0.3), 1e-4f) << "an empty tank stops the engine";
    engine::prefs().setInt(keys::Fuel, 1);
    drive(2.0);
    EXPECT_TRUE(sound->running()) << "refuelled, it starts again";
    EXPECT_GT(levelAt(captured() - 0.3), 0.02f);
}

TEST_F(EngineSoundTest, TheLimiterStuttersAtTheTopOfTheRevs) {
    // One gear up to a low top speed, in sport mode: held at the cap, the revs sit at the top.
    engine::prefs().setInt(keys::Sport, 1);
    vehicle::CarSpec limited = cartest::plainCar();
    limited.speedType = vehicle::SpeedType::MPH;
    limited.topSpeed = 30.0f;
    limited.gears = 1;
    vehicle::CarBuildOptions o;
    o.player = true;
    car = scene.addCar(limited, 0, o);
    sound = car.object->getComponent<EngineSound>();
    drive(2.0);
    car.driver->throttle = 1.0f;
    drive(8.0);
    ASSERT_GT(car.controller->Revs(), EngineSound::LimiterRevs) << "held at the limiter";
    // The level in 10 ms slices over the last second: cut and back, a dozen times a second.
    auto swing = [&] {
        float lo = 1e9f, hi = 0.0f;
        for (double t = captured() - 1.0; t < captured() - 0.01; t += 0.01) {
            const float l = levelAt(t, 0.01);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        return lo / std::max(hi, 1e-6f);
    };
    EXPECT_LT(swing(), 0.5f) << "the limiter cuts the note";
    EXPECT_NEAR(sound->rpm(), limited.sound.limiterRpm, 0.05f * limited.sound.limiterRpm);
    car.driver->throttle = 0.0f;  // off the throttle the revs fall away and the note is steady
    drive(3.0);
    EXPECT_GT(swing(), 0.6f);
}

TEST(EngineSoundCars, EachCarHasAnEngineOfItsOwn) {
    // Every catalogue engine fires at its cylinders' rate: the firing line stands out of
    // its neighbourhood in its idle layer; the brightest exhaust rasps more than the dullest.
    const auto& cars = cartest::shippedCatalogue().cars;
    std::vector<std::string> names;
    auto brightness = [](const std::vector<float>& v) {
        double diff = 0.0;
        for (size_t i = 1; i < v.size(); ++i) diff += std::abs(double(v[i]) - v[i - 1]);
        return diff / double(v.size()) / std::max(1e-6f, test_support::rms(v));
    };
    size_t dullest = 0, brightest = 0;
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i].name);
        const auto clip = EngineSound::layerClip(cars[i].sound, 0);
        ASSERT_TRUE(clip);
        names.push_back(clip->name);
        const float fire = firingHz(cars[i].sound, EngineSound::layerRpm(cars[i].sound, 0));
        const float line = test_support::magnitudeAt(clip->samples, fire);
        for (float off : {0.8f, 0.9f, 1.1f, 1.2f})
            EXPECT_GT(line, 2.0f * test_support::magnitudeAt(clip->samples, fire * off)) << "at " << fire * off << " Hz";
        if (cars[i].sound.rasp < cars[dullest].sound.rasp) dullest = i;
        if (cars[i].sound.rasp > cars[brightest].sound.rasp) brightest = i;
    }
    EXPECT_GT(brightness(EngineSound::layerClip(cars[brightest].sound, 2)->samples),
              1.3 * brightness(EngineSound::layerClip(cars[dullest].sound, 2)->samples));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "no two cars share an engine";
}
