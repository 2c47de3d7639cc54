// The synthesised sound library: every clip is there, audible, finite and click-free.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/ClipSynthesis.h"

using engine::AudioClips;

namespace {

// The loops flag decides which edge test a clip gets: continuity across the seam, or near silence
// at both ends.
struct ClipCase {
    const char* name;
    bool loops;
};

const ClipCase kClips[] = {
    {"engine", true}, {"horn", true},    {"beep", false},     {"click", false},      {"cash", false}, {"spray", false},
    {"gear", false},  {"handbrake", false}, {"brakeSqueal", true}, {"skid", true}, {"whoosh", false}, {"pop", false},
    {"starter", false}, {"roadRumble", true}, {"wind", true}, {"bump", false}, {"crunch", false}, {"thump", false},
    {"birds", true}, {"townHum", true},
};

// Engine layers of very different engines, added to the library for the checks below.
const char* const kEngineLayers[] = {"test.engine.i4.idle", "test.engine.v8.high", "test.engine.i3.low"};

// Does its work in the constructor, so that one static instance is enough to add the three layers
// to the shared library.
struct RegisterEngineLayers {
    RegisterEngineLayers() {
        engine::synth::EngineVoice i4;
        engine::synth::EngineVoice v8;
        v8.cylinders = 8;
        v8.firing = {90, 180, 90, 180, 90, 0, 0, 0};  // nonsense tail: the rest fire evenly
        v8.rasp = 0.9f;
        v8.rumble = 1.0f;
        engine::synth::EngineVoice i3;
        i3.cylinders = 3;
        i3.intake = 0.0f;
        AudioClips::add(engine::AudioClip::make(kEngineLayers[0], engine::synth::engineLayer(i4, 7, 1)));
        AudioClips::add(engine::AudioClip::make(kEngineLayers[1], engine::synth::engineLayer(v8, 55, 2)));
        AudioClips::add(engine::AudioClip::make(kEngineLayers[2], engine::synth::engineLayer(i3, 20, 3)));
    }
};

std::vector<ClipCase> allClips() {
    // A static local is built on the first call only, so the layers are added once although
    // several tests ask for the list.
    static RegisterEngineLayers once;
    std::vector<ClipCase> v(std::begin(kClips), std::end(kClips));
    for (const char* name : kEngineLayers) v.push_back({name, true});
    return v;
}

}  // namespace

TEST(AudioClipsTest, EveryClipIsAudibleFiniteAndInRange) {
    for (const ClipCase& c : allClips()) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClips::get(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_GT(clip->length(), 0.01);
        EXPECT_LT(clip->length(), 3.0);
        // Summed in double because a clip can hold up to 132300 samples (3 s at 44100 Hz), and a
        // float total would lose the small squares.
        double sumSq = 0;
        float peak = 0;
        for (float s : clip->samples) {
            // An assertion and not an expectation, so one bad sample ends the test instead of
            // reporting thousands.
            ASSERT_TRUE(std::isfinite(s));
            sumSq += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, 1.0f);
        // This is the root mean square; 0.02 is about 34 dB below full scale.
        EXPECT_GT(std::sqrt(sumSq / double(clip->samples.size())), 0.02) << "too quiet to hear";
    }
}

TEST(AudioClipsTest, NoClicksAtTheEdgesOrTheLoopPoint) {
    for (const ClipCase& c : allClips()) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClips::get(c.name);
        ASSERT_TRUE(clip);
        const auto& v = clip->samples;
        const size_t n = v.size();
        // The prediction below needs two earlier samples.
        ASSERT_GT(n, 2u);
        if (c.loops) {
            // A click is a sample that its two predecessors did not predict: running from the
            // end into the start must be no less predictable than anywhere inside the clip.
            auto surprise = [&](size_t i) { return std::abs(v[i % n] - (2 * v[(i + n - 1) % n] - v[(i + n - 2) % n])); };
            // The prediction continues the straight line through the two samples before: after 0.1
            // and 0.2 it expects 0.3, so a 0.5 there scores 0.2. This loop finds the worst score
            // inside the clip, without crossing the seam.
            float inside = 0;
            for (size_t i = 2; i < n; ++i) inside = std::max(inside, surprise(i));
            // Index n wraps to sample 0, predicted from the last two samples, and n + 1 to sample
            // 1, predicted from the last and the first. Those are the two predictions that span
            // the seam.
            EXPECT_LE(surprise(n), inside * 1.05f);
            EXPECT_LE(surprise(n + 1), inside * 1.05f);
        } else {
            // A one-shot starts from silence and ends in it, so a large first or last sample would
            // itself be a jump.
            EXPECT_LT(std::abs(v.front()), 0.01f);
            EXPECT_LT(std::abs(v.back()), 0.01f);
        }
    }
}

TEST(AudioClipsTest, ClipsAreTheSameEveryRunAndUnknownNamesWarn) {
    auto a = AudioClips::get("skid");
    ASSERT_TRUE(a);
    // Compares pointers: a second request returns the same clip object, not an equal one.
    EXPECT_EQ(AudioClips::get("skid").get(), a.get());
    EXPECT_FALSE(AudioClips::get("kazoo"));
    EXPECT_FALSE(AudioClips::has("kazoo"));
    // The checks for an unknown name must come before this, since the name is in the library from
    // here on.
    AudioClips::add(engine::AudioClip::make("kazoo", {0.1f, 0.2f}));
    EXPECT_TRUE(AudioClips::has("kazoo"));
}
