#pragma once
// The software mixer: a fixed set of voices, each a clip played from a position with its own
// pitch (linear-interpolation resampling), volume, pan and loop flag, summed into float
// stereo and scaled by the global Audio::volume(). Windowed its output goes to the SDL
// device; headless the same code mixes into a discarded buffer, so tests can ask what plays
// and how loud the mix is. Everything runs on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kMaxVoices = 64;
    static constexpr int kRampSamples = 128;  // volume changes and stops glide this long, so they never click

    struct Voice {
        uint32_t slot = UINT32_MAX;
        uint32_t generation = 0;
        bool valid() const { return slot != UINT32_MAX; }
    };
    struct Params {
        float volume = 1.0f;
        float pitch = 1.0f;  // 2 plays an octave up in half the time
        float pan = 0.0f;    // -1 left .. 1 right
        bool loop = false;
    };

    // Starts the clip from its beginning; an invalid Voice when the clip is empty or all voices are busy.
    static Voice play(std::shared_ptr<const AudioClip> clip, const Params& params);
    static void stop(Voice v);
    static void setParams(Voice v, const Params& params);
    static bool isPlaying(Voice v);
    static double time(Voice v);  // seconds into the clip
    static void stopAll();

    static bool isPlaying(std::string_view clipName);
    static int playingCount();
    // Names of the clips started so far, oldest first (the oldest are dropped past a few thousand).
    static const std::vector<std::string>& startedClips();
    static void clearStartedClips();

    // Mixes `frames` stereo frames into `out` (interleaved L R) and advances every voice.
    static void mix(float* out, int frames);
    // RMS and peak of the last mix() call's output, after the global volume.
    static float level();
    static float peak();

    // Silences and forgets everything (a new engine run).
    static void reset();
};

}  // namespace engine
