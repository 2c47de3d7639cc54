// The mixer's signal: volume, global volume, loops, one-shots, pitch and clean stops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::AudioClip;
using engine::AudioMixer;

namespace {

// Feeds the mixer clips whose samples are known in advance and checks the frames it returns, with
// no audio device or engine loop involved. Time passes only when a test mixes: n frames move a
// voice on by n output samples, at 44100 to the second. A constant clip turns the output into a
// direct reading of the gain, so fades and glides show up as steps between frames. The mixer and
// global volume are static state, which the fixture puts back around each test.
std::shared_ptr<const AudioClip> constantClip(float value, size_t samples, std::string name = "dc") {
    return AudioClip::make(std::move(name), std::vector<float>(samples, value));
}

// Resets on both sides of a test, because voices and volume reached through static calls would
// otherwise carry over into the next one. The window focus settings are not restored here, so a
// test that changes them must put them back.
class MixerTest : public ::testing::Test {
protected:
    MixerTest() {
        engine::Audio::setVolume(1.0f);
        AudioMixer::reset();
    }
    ~MixerTest() override {
        AudioMixer::reset();
        engine::Audio::setVolume(1.0f);
    }
    // Mixes n frames and returns the interleaved output.
    std::vector<float> mix(int n) {
        // Two floats per frame: the left sample of frame i is at 2 * i and the right one at 2 * i
        // + 1.
        std::vector<float> out(2 * size_t(n));
        AudioMixer::mix(out.data(), n);
        return out;
    }
};

}  // namespace

TEST_F(MixerTest, VolumesScaleTheMix) {
    struct Case {
        float sourceVolume, globalVolume, level;
    };
    // The expected level is the clip's 0.5 times both volumes, for example 0.5 * 0.5 * 0.5 = 0.125
    // in the fourth case.
    const Case cases[] = {{1.0f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.25f}, {1.0f, 0.5f, 0.25f}, {0.5f, 0.5f, 0.125f},
                          {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.sourceVolume << " global " << c.globalVolume);
        AudioMixer::reset();
        engine::Audio::setVolume(1.0f);
        AudioMixer::reset();
        auto v = AudioMixer::play(constantClip(0.5f, 44100), {c.sourceVolume, 1.0f, 0.0f, true});
        engine::Audio::setVolume(c.globalVolume);
        mix(AudioMixer::kRampSamples);  // the global volume glides, never jumps
        auto out = mix(512);
        EXPECT_NEAR(AudioMixer::level(), c.level, 1e-6f);
        EXPECT_TRUE(AudioMixer::isPlaying(v)) << "muting does not stop sounds";
        if (c.level == 0.0f) {
            // Compared without a tolerance, so a gain that merely gets close to zero fails.
            for (float s : out) ASSERT_EQ(s, 0.0f) << "silence must be exact";
        }
    }
}

TEST_F(MixerTest, PausingGlidesToSilenceWithoutAClick) {
    AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, 0.0f, true});
    mix(256);
    engine::Audio::setVolume(0.0f);
    auto out = mix(512);
    float biggestStep = 0.0f;
    // Starts at 2 and steps by 2 to compare neighbouring left samples; comparing out[i] with out[i
    // - 1] would mix up the channels. A linear fade from 0.5 over kRampSamples frames moves by at
    // most 0.5 / kRampSamples per frame, which is the limit checked below.
    for (size_t i = 2; i < out.size(); i += 2) biggestStep = std::max(biggestStep, std::abs(out[i] - out[i - 2]));
    EXPECT_LE(biggestStep, 0.5f / AudioMixer::kRampSamples + 1e-6f);
    EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(MixerTest, LoopKeepsPlayingPastItsLengthAndOneShotEndsAtIt) {
    const size_t n = 4410;  // 0.1 s
    auto loop = AudioMixer::play(constantClip(0.5f, n, "loop"), {1.0f, 1.0f, 0.0f, true});
    auto once = AudioMixer::play(constantClip(0.25f, n, "once"), {1.0f, 1.0f, 0.0f, false});
    // Stops one frame short of the end, at 4409 of 4410, so the two frames mixed next carry the
    // one-shot over it.
    mix(int(n) - 1);
    EXPECT_TRUE(AudioMixer::isPlaying(once));
    EXPECT_TRUE(AudioMixer::isPlaying("once"));
    mix(2);
    EXPECT_FALSE(AudioMixer::isPlaying(once));
    EXPECT_FALSE(AudioMixer::isPlaying("once"));
    for (int i = 0; i < 10; ++i) mix(4410);
    EXPECT_TRUE(AudioMixer::isPlaying(loop));
    EXPECT_NEAR(AudioMixer::level(), 0.5f, 1e-6f) << "a loop plays on at full level";
    // After 4409 + 2 + 10 * 4410 frames the loop is one sample past a whole number of rounds, so
    // the expression comes to 0.1 / 4410 = 1 / 44100 s.
    EXPECT_NEAR(AudioMixer::time(loop), 0.1 * (1.0 + 1.0 / 4410.0) - 0.1, 1e-9) << "wrapped into the clip";
    // The list keeps clips in the order they started, including the one that has already ended.
    EXPECT_EQ(AudioMixer::startedClips(), (std::vector<std::string>{"loop", "once"}));
}

TEST_F(MixerTest, PitchResamplesByLinearInterpolation) {
    // A ramp clip: at pitch 0.5 every other output sample falls halfway between two inputs.
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 1000.0f;
    auto v = AudioMixer::play(AudioClip::make("ramp", ramp), {1.0f, 0.5f, 0.0f, false});
    auto out = mix(9);
    // Output k reads the clip at position k * 0.5: for k = 3 that is 1.5, halfway between 0.001
    // and 0.002, giving 0.0015. The ramp begins at zero, so no start fade bends these values.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(out[2 * k], float(k) * 0.5f / 1000.0f, 1e-7f) << k;
    // Time counts position in the clip, not output produced: 9 frames at pitch 0.5 cover 4.5
    // samples.
    EXPECT_NEAR(AudioMixer::time(v), 4.5 / 44100.0, 1e-12);
}

TEST_F(MixerTest, PitchChangesTheDuration) {
    struct Case {
        float pitch;
        int endsAfter;  // output samples for a 4410-sample clip
    };
    // The length is 4410 / pitch. Mixing one frame less and then two more brackets the end: at
    // pitch 2 the position goes from 4408 to 4412.
    for (const Case& c : {Case{2.0f, 2205}, Case{1.0f, 4410}, Case{0.5f, 8820}}) {
        SCOPED_TRACE(c.pitch);
        AudioMixer::reset();
        auto v = AudioMixer::play(constantClip(0.5f, 4410), {1.0f, c.pitch, 0.0f, false});
        mix(c.endsAfter - 1);
        EXPECT_TRUE(AudioMixer::isPlaying(v));
        mix(2);
        EXPECT_FALSE(AudioMixer::isPlaying(v));
    }
}

TEST_F(MixerTest, StopFadesOutQuicklyAndCleanly) {
    auto v = AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, 0.0f, true});
    mix(AudioMixer::kRampSamples * 2);
    AudioMixer::stop(v);
    // The handle reports stopped at once, although the voice is still heard while it fades in the
    // frames mixed next.
    EXPECT_FALSE(AudioMixer::isPlaying(v));
    auto out = mix(AudioMixer::kRampSamples + 8);
    EXPECT_GT(out[0], 0.4f) << "no cut to zero";
    for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(std::abs(out[i] - out[i - 2]), 0.5f / AudioMixer::kRampSamples + 1e-6f);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(AudioMixer::playingCount(), 0);
}

TEST_F(MixerTest, StartsWithoutAClick) {
    // A loop starting mid-wave fades in; a clip that starts at zero keeps its attack.
    AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, 0.0f, true});
    auto out = mix(AudioMixer::kRampSamples + 4);
    EXPECT_LE(out[0], 0.5f / AudioMixer::kRampSamples + 1e-6f);
    for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(std::abs(out[i] - out[i - 2]), 0.5f / AudioMixer::kRampSamples + 1e-6f);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);

    AudioMixer::reset();
    // The first sample is zero, so starting at full gain makes no jump; out[2] is the left sample
    // of the second frame and must already be the full 0.6.
    AudioMixer::play(AudioClip::make("attack", {0.0f, 0.6f, 0.6f}), {});
    out = mix(3);
    EXPECT_FLOAT_EQ(out[2], 0.6f) << "the attack is not smoothed away";
}

TEST_F(MixerTest, LoudMixesBendInsteadOfClipping) {
    // Four voices at 0.5 add up to 2.0, which must come out just under 1.0 instead of being cut
    // off there. The single -0.7 voice further down lies below the bend and keeps its exact value.
    for (int i = 0; i < 4; ++i) AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, 0.0f, true});
    mix(AudioMixer::kRampSamples);
    auto out = mix(16);
    EXPECT_LT(out[0], 1.0f);
    EXPECT_GT(out[0], 0.95f);
    AudioMixer::reset();
    AudioMixer::play(constantClip(-0.7f, 44100), {1.0f, 1.0f, 0.0f, true});
    mix(AudioMixer::kRampSamples);
    out = mix(4);
    EXPECT_FLOAT_EQ(out[0], -0.7f) << "quiet mixes pass untouched";
}

TEST_F(MixerTest, PanAndParameterChangesGlide) {
    // Pan -1 puts the full 0.5 on the left and nothing on the right, while pan 0 gives both sides
    // the full value without lowering it.
    auto v = AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, -1.0f, true});
    mix(AudioMixer::kRampSamples);
    auto out = mix(4);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    AudioMixer::setParams(v, {0.5f, 1.0f, 0.0f, true});
    // The glide takes kRampSamples frames: the first frame is still near the old gains, and the
    // last one, at index kRampSamples - 1, has reached 0.5 * 0.5 = 0.25 on both sides.
    out = mix(AudioMixer::kRampSamples);
    EXPECT_GT(out[0], 0.25f);
    EXPECT_LT(out[1], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * (AudioMixer::kRampSamples - 1)], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * (AudioMixer::kRampSamples - 1) + 1], 0.25f);
}

TEST_F(MixerTest, StaleHandlesAndBadInputAreHarmless) {
    // Ten samples are over after 20 frames, which frees the slot while the handle lives on. The
    // slot number alone therefore cannot identify a sound.
    auto first = AudioMixer::play(constantClip(0.5f, 10), {});
    mix(20);
    auto second = AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, 0.0f, true});
    EXPECT_EQ(first.slot, second.slot) << "the slot is reused";
    EXPECT_FALSE(AudioMixer::isPlaying(first));
    AudioMixer::stop(first);  // must not stop the new sound in the same slot
    EXPECT_TRUE(AudioMixer::isPlaying(second));

    engine::log::Capture logs;
    EXPECT_FALSE(AudioMixer::play(nullptr, {}).valid());
    EXPECT_FALSE(AudioMixer::play(AudioClip::make("empty", {}), {}).valid());
    EXPECT_TRUE(logs.contains("empty clip", "audio"));
    // A NaN that reached a gain or position would spread through the mix; two ramp lengths cover
    // both the glide and the time after it.
    AudioMixer::setParams(second, {std::nanf(""), std::nanf(""), std::nanf(""), true});
    auto out = mix(AudioMixer::kRampSamples * 2);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
}

TEST_F(MixerTest, AllVoicesBusyRefusesWithAWarning) {
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
        ASSERT_TRUE(AudioMixer::play(constantClip(0.001f, 44100), {1.0f, 1.0f, 0.0f, true}).valid());
    engine::log::Capture logs;
    // The newcomer is far louder but has the same default priority as the loops, so none of them
    // gives way.
    EXPECT_FALSE(AudioMixer::play(constantClip(0.5f, 100, "extra"), {}).valid());
    EXPECT_TRUE(logs.contains("voices busy", "audio"));
    auto out = mix(64);
    for (float s : out) ASSERT_LE(std::abs(s), 1.0f) << "the sum is kept in range";
}

TEST_F(MixerTest, AnUnfocusedWindowIsSilentUnlessThePlayerWantsItHeard) {
    AudioMixer::play(constantClip(0.5f, 44100), {1.0f, 1.0f, 0.0f, true});
    struct Case {
        bool focused, muteUnfocused;
        float level;
    };
    const Case cases[] = {{true, true, 0.5f}, {false, true, 0.0f}, {false, false, 0.5f}, {true, false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "focused " << c.focused << " mute " << c.muteUnfocused);
        engine::Audio::setWindowFocused(c.focused);
        engine::Audio::setMuteWhenUnfocused(c.muteUnfocused);
        // Lets the gain finish gliding from the previous case, so the level is read from settled
        // frames.
        mix(AudioMixer::kRampSamples);
        mix(256);
        EXPECT_NEAR(AudioMixer::level(), c.level, 1e-6f);
    }
    engine::Audio::setWindowFocused(true);
    engine::Audio::setMuteWhenUnfocused(true);
}

TEST_F(MixerTest, AFullMixerGivesAnImportantSoundTheSlotOfTheQuietestLesserOne) {
    std::vector<AudioMixer::Voice> voices;
    AudioMixer::Params ambient;
    ambient.loop = true;
    // A lower number means a more important sound: 10 may take a slot from 200, while 250 and
    // another 200 may not.
    ambient.priority = 200;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) {
        // Voice 7 is the only quieter one and sits in the middle of the order, so taking simply
        // the first or last voice would fail the slot check.
        ambient.volume = i == 7 ? 0.001f : 0.01f;  // one quieter than the rest
        voices.push_back(AudioMixer::play(constantClip(0.01f, 44100), ambient));
        ASSERT_TRUE(voices.back().valid());
    }
    AudioMixer::Params horn;
    horn.priority = 10;
    horn.loop = true;
    const auto h = AudioMixer::play(constantClip(0.5f, 44100, "horn"), horn);
    ASSERT_TRUE(h.valid()) << "the horn matters more than an ambience bed";
    EXPECT_EQ(h.slot, voices[7].slot) << "it took the quietest one's place";
    EXPECT_FALSE(AudioMixer::isPlaying(voices[7]));
    EXPECT_TRUE(AudioMixer::isPlaying(voices[6]));

    engine::log::Capture logs;
    AudioMixer::Params lesser;
    lesser.priority = 250;
    EXPECT_FALSE(AudioMixer::play(constantClip(0.5f, 100, "lesser"), lesser).valid()) << "nothing gives way to it";
    AudioMixer::Params equal = ambient;
    EXPECT_FALSE(AudioMixer::play(constantClip(0.5f, 100, "equal"), equal).valid()) << "nor to an equal";
    EXPECT_TRUE(logs.contains("voices busy", "audio"));
}
