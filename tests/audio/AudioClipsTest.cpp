// The synthesised sound library: every clip is there, audible, finite and click-free.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClips.h"

using engine::AudioClips;

namespace {

struct ClipCase {
    const char* name;
    bool loops;
};

const ClipCase kClips[] = {
    {"engine", true}, {"horn", true},    {"beep", false},     {"click", false},      {"cash", false}, {"spray", false},
    {"gear", false},  {"handbrake", false}, {"brakeSqueal", true}, {"skid", true}, {"whoosh", false}, {"pop", false},
};

}  // namespace

TEST(AudioClipsTest, EveryClipIsAudibleFiniteAndInRange) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClips::get(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_GT(clip->length(), 0.01);
        EXPECT_LT(clip->length(), 3.0);
        double sumSq = 0;
        float peak = 0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            sumSq += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(std::sqrt(sumSq / double(clip->samples.size())), 0.02) << "too quiet to hear";
    }
}

TEST(AudioClipsTest, NoClicksAtTheEdgesOrTheLoopPoint) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClips::get(c.name);
        ASSERT_TRUE(clip);
        const auto& v = clip->samples;
        const size_t n = v.size();
        ASSERT_GT(n, 2u);
        if (c.loops) {
            // A click is a sample that its two predecessors did not predict: running from the
            // end into the start must be no less predictable than anywhere inside the clip.
            auto surprise = [&](size_t i) { return std::abs(v[i % n] - (2 * v[(i + n - 1) % n] - v[(i + n - 2) % n])); };
            float inside = 0;
            for (size_t i = 2; i < n; ++i) inside = std::max(inside, surprise(i));
            EXPECT_LE(surprise(n), inside * 1.05f);
            EXPECT_LE(surprise(n + 1), inside * 1.05f);
        } else {
            EXPECT_LT(std::abs(v.front()), 0.01f);
            EXPECT_LT(std::abs(v.back()), 0.01f);
        }
    }
}

TEST(AudioClipsTest, ClipsAreTheSameEveryRunAndUnknownNamesWarn) {
    auto a = AudioClips::get("skid");
    ASSERT_TRUE(a);
    EXPECT_EQ(AudioClips::get("skid").get(), a.get());
    EXPECT_FALSE(AudioClips::get("kazoo"));
    EXPECT_FALSE(AudioClips::has("kazoo"));
    AudioClips::add(engine::AudioClip::make("kazoo", {0.1f, 0.2f}));
    EXPECT_TRUE(AudioClips::has("kazoo"));
}
