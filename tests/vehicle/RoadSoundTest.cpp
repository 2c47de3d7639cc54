// The car on the road, heard: rumble and wind grow with the speed, the rumble changes on
// grass, a landing thumps, and a collision knocks or crunches by how hard it hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/core/Time.h"
#include "vehicle/CarTestScene.h"
#include "vehicle/RoadSound.h"

namespace {

using vehicle::RoadSound;
using vehicle::RoadSurface;

// Puts one plain car with road sounds on whatever ground the test has laid. Tests read the live
// volume and pitch of the looping sources, or the list of clips started so far for short sounds.
class RoadSoundTest : public ::testing::Test {
protected:
    RoadSoundTest() {
        engine::Audio::setVolume(1.0f);
        scene.engine().addModule(&audio);
    }
    void addCar(engine::Vec3 at = {0, 0.2f, 0}) {
        vehicle::CarBuildOptions o;
        o.player = true;
        o.position = at;
        car = scene.addCar(cartest::plainCar(), 0, o);
        sound = &RoadSound::addTo(*car.object, *car.controller);
        // The ground is told apart by object name alone. Ground pieces are created as "Ground", so
        // a piece counts as road until a test renames it, and so does a null collider.
        sound->surfaceOf = [](const engine::Collider* c) {
            if (c && c->object().name == "Grass") return RoadSurface::Grass;
            return c && c->object().name == "Kerb" ? RoadSurface::Kerb : RoadSurface::Road;
        };
    }
    bool started(const char* clip) const {
        // Searches the history of started clips, not those still playing, so a short knock that
        // has already ended is still found.
        const auto& s = engine::AudioMixer::startedClips();
        return std::find(s.begin(), s.end(), clip) != s.end();
    }
    // Drives on until the speed reaches `kph` (or the time runs out).
    void speedUpTo(float kph) {
        car.driver->throttle = 1.0f;
        // Gives up after 1800 frames, 30 seconds of game time, so a car that can't reach the speed
        // doesn't hang the test. The throttle stays fully open on return.
        for (int i = 0; i < 60 * 30 && car.speedKph() < kph; ++i) scene.run(1.0 / 60.0);
    }

    cartest::CarTestScene scene;
    engine::AudioModule audio{engine::AudioModule::Options{}};
    cartest::Car car;
    RoadSound* sound = nullptr;
};

}  // namespace

TEST_F(RoadSoundTest, RumbleAndWindGrowWithTheSpeedAndGrassSoundsSofterThanAKerb) {
    // The three slabs join without gaps and share a top at y = 0: road from z -100 to 1500, kerb
    // from 1500 to 1530, grass from 1530 to 2030.
    scene.box({0, -0.5f, 700.0f}, {200.0f, 1.0f, 1600.0f});  // road up to z 1500, a kerb, then grass
    scene.box({0, -0.5f, 1515.0f}, {200.0f, 1.0f, 30.0f}).name = "Kerb";
    engine::Object& grass = scene.box({0, -0.5f, 1780.0f}, {200.0f, 1.0f, 500.0f});
    grass.name = "Grass";
    addCar();
    scene.run(1.0);
    EXPECT_LT(sound->rumble->volume, 0.005f) << "a car standing still makes no road noise";
    speedUpTo(30.0f);
    const float rumbleSlow = sound->rumble->volume, windSlow = sound->wind->volume, pitchSlow = sound->rumble->pitch;
    speedUpTo(110.0f);
    EXPECT_GT(sound->rumble->volume, 1.3f * rumbleSlow);
    EXPECT_GT(sound->rumble->pitch, pitchSlow);
    // The floor of 0.01 keeps the check meaningful when the wind is silent at the lower speed: the
    // volume must then still exceed 0.04, not just zero.
    EXPECT_GT(sound->wind->volume, 4.0f * std::max(windSlow, 0.01f)) << "wind rises steeply with speed";
    EXPECT_EQ(sound->surface(), RoadSurface::Road);
    // Divides out the part of the pitch that follows speed, leaving what the surface adds. At 110
    // km/h the divisor is 0.6 + 30.56 / 35, about 1.47. Without this a change of speed between the
    // readings could pass for a change of surface.
    const float roadPitch = sound->rumble->pitch / (0.6f + car.speedKph() / 3.6f / 35.0f);
    // Hold the speed over the kerb onto the grass.
    car.driver->throttle = 0.3f;
    float kerbPitch = 0.0f, kerbVolume = 0.0f;
    const float roadVolume = sound->rumble->volume;
    for (int i = 0; i < 60 * 30 && sound->surface() != RoadSurface::Grass; ++i) {
        scene.run(1.0 / 60.0);
        if (sound->surface() == RoadSurface::Kerb) {
            // Keeps the peak over the crossing, because at about 30 m/s the 30 m kerb lasts only
            // around a second and a single reading could fall on its edge.
            kerbPitch = std::max(kerbPitch, sound->rumble->pitch / (0.6f + car.speedKph() / 3.6f / 35.0f));
            kerbVolume = std::max(kerbVolume, sound->rumble->volume);
        }
    }
    EXPECT_GT(kerbPitch, 1.2f * roadPitch) << "a kerb buzzes higher";
    EXPECT_GT(kerbVolume, 1.2f * roadVolume) << "and louder";
    // The loop above also ends when its 30 seconds run out, so the grass checks below mean
    // something only if the car got there.
    ASSERT_EQ(sound->surface(), RoadSurface::Grass) << "the car reached the grass at z " << car.object->transform().position().z;
    EXPECT_LT(sound->rumble->pitch / (0.6f + car.speedKph() / 3.6f / 35.0f), 0.8f * roadPitch) << "grass rumbles lower";
    EXPECT_LT(sound->rumble->cutoff, 1500.0f) << "and duller";
}

TEST_F(RoadSoundTest, CollisionsKnockOrCrunchByHowHardTheyHit) {
    struct Case {
        float kph;
        const char* heard;
        const char* notHeard;
    };
    const Case cases[] = {{12.0f, "bump", "crunch"}, {55.0f, "crunch", "bump"}};
    scene.flatGround(3000.0f);
    // One wall per case, far apart, the car started in front of each in turn.
    scene.box({0, 1.0f, 200.0f}, {20.0f, 2.0f, 1.0f});
    addCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kph);
        // Empties the history, otherwise the bump from the first case would still be listed when
        // the second expects none.
        engine::AudioMixer::clearStartedClips();
        // The run-up grows with the speed: its kph metres take 3.6 seconds in either case, most of
        // the loop's limit of 4. The car starts at z 185 for 12 km/h and at z 142 for 55.
        car.body->setPosition({0, 0.2f, 200.0f - 3.0f - c.kph});  // a run-up
        car.body->setVelocity({0, 0, c.kph / 3.6f});
        car.driver->throttle = 0.0f;
        for (int i = 0; i < 60 * 4 && !started(c.heard); ++i) {
            // Hold the speed to the wall.
            engine::Vec3 v = car.body->velocity();
            // Drag would slow the coasting car, so its forward speed is reset each frame. Once the
            // wall has stopped it the condition fails, which keeps the test from ramming it into
            // the wall again.
            if (v.z > 0.5f) car.body->setVelocity({v.x, v.y, c.kph / 3.6f});
            scene.run(1.0 / 60.0);
        }
        EXPECT_TRUE(started(c.heard));
        EXPECT_FALSE(started(c.notHeard));
    }
}

TEST_F(RoadSoundTest, AHardLandingThumpsAndASoftOneDoesNot) {
    scene.flatGround(3000.0f);
    addCar({0, 0.3f, 0});
    scene.run(1.5);
    EXPECT_FALSE(started("thump")) << "settling on the ground at the start is no landing";
    car.body->setPosition({0, 2.5f, 0});
    // Clears any leftover motion, so the impact comes from the drop alone.
    car.body->setVelocity({0, 0, 0});
    scene.run(2.0);
    EXPECT_TRUE(started("thump"));
}
