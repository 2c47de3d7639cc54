#pragma once
// The software mixer: a fixed set of voices, each a clip played from a position with its own
// pitch (linear-interpolation resampling), volume, pan, tone (a low-pass), loop flag, bus
// and priority, summed into float stereo, scaled by the bus, master and global
// Audio::volume() gains and bent softly under full scale. Windowed its output goes to the SDL
// device; headless the same code mixes into a discarded buffer (or a capture a test reads),
// so tests can ask what plays and how loud the mix is. Everything runs on the main thread.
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
    // What a voice is mixed into: its slider on the options page scales it.
    enum class Bus { Effects = 0, Ambience = 1 };
    static constexpr int kBusCount = 2;
    // Lower numbers matter more: a full mixer gives a new voice the slot of a less important one.
    static constexpr int kDefaultPriority = 128;

    struct Params {
        float volume = 1.0f;
        float pitch = 1.0f;  // 2 plays an octave up in half the time
        float pan = 0.0f;    // -1 left .. 1 right
        bool loop = false;
        float cutoff = 0.0f;  // low-pass corner in Hz (a muffled, distant or off-load sound); 0 = open
        Bus bus = Bus::Effects;
        int priority = kDefaultPriority;
        double startAt = 0.0;  // seconds into the clip where play() begins (faded in when above 0)
    };

    // Starts the clip; an invalid Voice when the clip is empty or every voice is busy with
    // sounds at least as important.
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
    // Voices that were summed in the last mix() call (silent ones are only advanced).
    static int mixedCount();

    // The player's sliders: the whole mix, and each bus. Apart from Audio::volume(), which
    // pauses and challenge ends set.
    static void setMasterVolume(float v);
    static float masterVolume();
    static void setBusVolume(Bus bus, float v);
    static float busVolume(Bus bus);

    // While set, every mix() appends its output (interleaved L R) to `sink`; null stops.
    static void setCapture(std::vector<float>* sink);

    // Silences and forgets everything (a new engine run).
    static void reset();
};

}  // namespace engine
