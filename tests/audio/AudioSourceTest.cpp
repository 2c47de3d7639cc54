// AudioSource components in a headless scene: what plays, for how long, and how loud.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/MixAnalysis.h"

using engine::AudioMixer;
using engine::AudioSource;

namespace {

// Each test builds its objects in a scene that is not yet active, and start() then moves that
// scene into the engine. The scene pointer is empty afterwards, so sources and listeners must be
// created before start(). The references from source() stay usable because only the owning pointer
// moves.
class SourceTest : public ::testing::Test {
protected:
    SourceTest() : audio({}) {
        eng.addModule(&audio);
        scene = std::make_unique<engine::Scene>("audio");
    }
    AudioSource& source(const char* name, std::shared_ptr<const engine::AudioClip> clip) {
        auto& s = scene->createObject(name).addComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    void start() { eng.scenes().setActive(std::move(scene)); }

    engine::Engine eng;
    engine::AudioModule audio;
    std::unique_ptr<engine::Scene> scene;
};

// Every sample is 0.5, so the mixer's level can be read as a gain: 0.5 at full volume, 0.125 at a
// quarter, 0 in silence.
std::shared_ptr<const engine::AudioClip> dc(double seconds, const char* name = "dc") {
    return engine::AudioClip::make(name, std::vector<float>(size_t(seconds * 44100), 0.5f));
}

}  // namespace

TEST_F(SourceTest, PlaysForTheClipsLengthInGameFrames) {
    auto& s = source("horn", dc(0.5, "hornish"));
    start();
    s.play();
    eng.runFor(0.4);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(AudioMixer::isPlaying("hornish"));
    // The tolerance is one sample at 44100 Hz.
    EXPECT_NEAR(s.time(), 0.4, 1.0 / 44100);
    EXPECT_NEAR(AudioMixer::level(), 0.5f, 1e-6f);
    // Brings the total to 0.55 s, past the end of the 0.5 s clip.
    eng.runFor(0.15);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(AudioMixer::level(), 0.0f);
    // Comparing the whole list also shows that the clip was started only once.
    EXPECT_EQ(AudioMixer::startedClips(), std::vector<std::string>{"hornish"});
}

TEST_F(SourceTest, LoopAndPitchFollowTheFieldsWhilePlaying) {
    auto& s = source("engine", engine::AudioClips::get("engine"));
    s.loop = true;
    start();
    s.play();
    eng.runFor(3.0);  // three times the clip's length
    ASSERT_TRUE(s.isPlaying());
    const double before = s.time();
    s.pitch = 2.0f;  // the revs climb
    eng.runFor(0.1);
    double advanced = s.time() - before;
    // The position wraps when the loop starts over. In the one-second clip, going from 0.9 to 0.1
    // gives -0.8, and adding the length turns that into the true advance of 0.2, which is 0.1 s at
    // double pitch.
    if (advanced < 0) advanced += engine::AudioClips::get("engine")->length();
    EXPECT_NEAR(advanced, 0.2, 0.002);
    s.loop = false;  // lets the current pass finish
    // At double pitch a full pass takes half a second, so one second is enough for the current
    // pass to end.
    eng.runFor(1.0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SourceTest, PausingSilencesButTimeGoesOn) {
    auto& s = source("engine", dc(2.0));
    s.loop = true;
    start();
    s.play();
    eng.runFor(0.1);
    EXPECT_GT(AudioMixer::level(), 0.4f);
    engine::Time::setScale(0.0f);
    engine::Audio::setVolume(0.0f);  // what the pause menu does
    eng.runFrames(3);
    EXPECT_EQ(AudioMixer::level(), 0.0f);
    EXPECT_TRUE(s.isPlaying());
    // Only the global settings are restored. The sound must return without another play(), which
    // shows that the source was silenced and not stopped.
    engine::Time::setScale(1.0f);
    engine::Audio::setVolume(1.0f);
    eng.runFrames(3);
    EXPECT_NEAR(AudioMixer::level(), 0.5f, 1e-6f);
}

// The clips last five seconds, so silence after a few frames cannot come from their running out.
TEST_F(SourceTest, DisablingOrDestroyingStopsTheSound) {
    auto& a = source("a", dc(5.0, "a"));
    auto& b = source("b", dc(5.0, "b"));
    start();
    a.play();
    b.play();
    eng.runFrames(2);
    a.object().setActive(false);
    b.object().destroy();
    eng.runFrames(2);
    // Asked of the mixer by clip name, because the component behind b has been destroyed and its
    // reference must not be used.
    EXPECT_FALSE(AudioMixer::isPlaying("a"));
    EXPECT_FALSE(AudioMixer::isPlaying("b"));
    EXPECT_EQ(AudioMixer::playingCount(), 0);
}

TEST_F(SourceTest, PlayOnAwakeAndOneShotsOverlap) {
    auto& s = source("ui", dc(1.0, "music"));
    s.playOnAwake = true;
    s.loop = true;
    start();
    eng.runFrames(1);
    // Nothing has called play(); playOnAwake alone started the source.
    EXPECT_TRUE(s.isPlaying());
    s.playOneShot("click");
    s.playOneShot("click");
    eng.runFrames(1);
    EXPECT_TRUE(AudioMixer::isPlaying("click"));
    // The looping music and two separate clicks: a one-shot replaces neither the source's own clip
    // nor an earlier one-shot.
    EXPECT_EQ(AudioMixer::playingCount(), 3);
    eng.runFor(0.1);  // clicks are short
    EXPECT_FALSE(AudioMixer::isPlaying("click"));
    EXPECT_TRUE(s.isPlaying());
    // Has to exist before the call whose warning it is to catch.
    engine::log::Capture logs;
    s.playOneShot("noSuchClip");
    EXPECT_TRUE(logs.contains("noSuchClip", "audio"));
}

TEST_F(SourceTest, SpatialSourcesFadeWithDistanceFromTheListener) {
    scene->createObject("camera").addComponent<engine::AudioListener>();
    struct Case {
        float distance, level;
    };
    // With a minDistance of 5 and a maxDistance of 150, 2 is inside the near range and keeps the
    // full 0.5, 20 gives 0.5 * 5 / 20 = 0.125, and 200 is beyond the far limit and silent.
    const Case cases[] = {{2.0f, 0.5f}, {20.0f, 0.125f}, {200.0f, 0.0f}};
    std::vector<AudioSource*> sources;
    for (const Case& c : cases) {
        auto& s = source("car", dc(5.0));
        s.spatial = true;
        s.loop = true;
        s.minDistance = 5.0f;
        s.maxDistance = 150.0f;
        s.transform().setPosition({0.0f, 0.0f, c.distance});
        sources.push_back(&s);
    }
    start();
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        // The level covers the whole mix, so the other sources are stopped to measure one at a
        // time.
        for (auto* s : sources) s->stop();
        sources[i]->play();
        eng.runFrames(3);
        EXPECT_NEAR(AudioMixer::level(), cases[i].level, 1e-5f);
    }
}

TEST(AudioModuleTest, HeadlessAdvancesWithRealTimeAndOpensNoDevice) {
    engine::Engine eng;
    engine::AudioModule audio({});
    eng.addModule(&audio);
    EXPECT_FALSE(audio.deviceOpen());
    eng.scenes().setActive(std::make_unique<engine::Scene>("t"));
    // Played on the mixer directly, with no source component, so the module alone has to move the
    // voice on.
    auto v = AudioMixer::play(dc(10.0), {1.0f, 1.0f, 0.0f, false});
    eng.runFrames(60);  // one second at 1/60 s
    EXPECT_NEAR(AudioMixer::time(v), 1.0, 1.0 / 44100);
}

namespace {

// A one-second loop of a pure tone.
std::shared_ptr<const engine::AudioClip> tone(float hz, const char* name) {
    // One second of samples holds a whole number of cycles for a whole-numbered frequency, 200 of
    // them at 200 Hz, so the loop joins without a jump.
    std::vector<float> v(44100);
    for (size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / 44100.0f);
    return engine::AudioClip::make(name, std::move(v));
}

}  // namespace

TEST_F(SourceTest, APassingSourceRisesInPitchAsItComesAndFallsAsItGoes) {
    scene->createObject("camera").addComponent<engine::AudioListener>();
    auto& car = source("car", tone(200.0f, "tone200"));
    car.spatial = true;
    car.loop = true;
    car.dopplerLevel = 1.0f;
    car.minDistance = 50.0f;  // loud all along, so only the pitch changes
    car.maxDistance = 1000.0f;
    const float speed = 30.0f;
    car.transform().setPosition({3.0f, 0.0f, -150.0f});
    std::vector<float> capture;
    AudioMixer::setCapture(&capture);
    start();
    car.play();
    auto pitchOver = [&](int frames) {
        capture.clear();
        for (int i = 0; i < frames; ++i) {
            // Moves half a unit per frame, which is 30 per second at 60 frames. The three calls
            // take z from -150 to -105, then to 30, then to 75.
            car.transform().setPosition(car.transform().position() + engine::Vec3(0.0f, 0.0f, speed / 60.0f));
            eng.frame(1.0f / 60.0f);
        }
        // The last 4096 samples: the smoothing of the measured speed has settled by then.
        return test_support::fundamentalHz(test_support::leftChannel(capture, capture.size() / 2 - 4096, 4096), 50.0f, 600.0f);
    };
    const float coming = pitchOver(90);
    pitchOver(270);  // past the listener
    const float going = pitchOver(90);
    // The mixer was given the address of a local vector, so it must let go before the vector is
    // destroyed.
    AudioMixer::setCapture(nullptr);
    const float c = AudioSource::kSpeedOfSound;
    // The Doppler formula for a moving source and a listener at rest: above 200 Hz while coming,
    // below it while going. The sideways offset of 3 makes the closing speed slightly less than
    // 30, which the tolerance of 2 Hz absorbs.
    EXPECT_NEAR(coming, 200.0f * c / (c - speed), 2.0f);
    EXPECT_NEAR(going, 200.0f * c / (c + speed), 2.0f);
}

TEST_F(SourceTest, SpatialSourcesShareTheVoicesNearestFirstAndPickUpWhereTheyWouldBe) {
    scene->createObject("camera").addComponent<engine::AudioListener>();
    std::vector<AudioSource*> cars;
    // Three times as many sources as voices, so two thirds of them have to wait.
    const int count = 3 * AudioSource::kSpatialVoices;
    for (int i = 0; i < count; ++i) {
        auto& s = source("car", dc(2.0));
        s.spatial = true;
        s.loop = true;
        s.maxDistance = 1000.0f;
        // Distance grows with the index (10, 15, 20 and so on), so the nearest sources are the
        // first kSpatialVoices entries and the checks can go by index.
        s.transform().setPosition({0.0f, 0.0f, 10.0f + 5.0f * float(i)});
        cars.push_back(&s);
    }
    start();
    for (AudioSource* s : cars) s->play();
    eng.runFrames(2);
    int voiced = 0;
    for (int i = 0; i < count; ++i) {
        voiced += cars[size_t(i)]->voiced();
        EXPECT_EQ(cars[size_t(i)]->voiced(), i < AudioSource::kSpatialVoices) << "source " << i;
        EXPECT_TRUE(cars[size_t(i)]->isPlaying()) << "a waiting source still plays, unheard";
    }
    EXPECT_EQ(voiced, AudioSource::kSpatialVoices);
    EXPECT_EQ(AudioMixer::playingCount(), AudioSource::kSpatialVoices);

    // The farthest comes nearest: it takes a voice, at the place its loop has reached.
    eng.runFrames(60);
    AudioSource& far = *cars.back();
    // Read while the source has no voice, so its position must have been kept up unheard. About
    // one second of the two-second loop has passed, so the next frame does not wrap it.
    const double expected = far.time();
    far.transform().setPosition({0.0f, 0.0f, 1.0f});
    eng.runFrames(1);
    EXPECT_TRUE(far.voiced());
    // One frame of advance is expected, with two frames of tolerance.
    EXPECT_NEAR(far.time(), expected + 1.0 / 60.0, 2.0 / 60.0);
    EXPECT_FALSE(cars[size_t(AudioSource::kSpatialVoices - 1)]->voiced()) << "the farthest of the voiced gave way";
    // A stopped source frees its place for good.
    far.stop();
    // The freed voice is handed on during a frame, so one must run before the checks.
    eng.runFrames(1);
    EXPECT_FALSE(far.isPlaying());
    EXPECT_TRUE(cars[size_t(AudioSource::kSpatialVoices - 1)]->voiced());
}
