#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr size_t kStartedLogMax = 4096;
constexpr float kMaxPitch = 8.0f;

// A gain that glides linearly to its target over kRampSamples, landing on it exactly.
struct Ramp {
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int remaining = 0;

    void jump(float v) {
        value = target = v;
        remaining = 0;
    }
    void glideTo(float v) {
        if (v == target) return;
        target = v;
        remaining = AudioMixer::kRampSamples;
        step = (target - value) / float(remaining);
    }
    float next() {
        if (remaining > 0 && --remaining == 0)
            value = target;
        else if (remaining > 0)
            value += step;
        return value;
    }
};

struct VoiceSlot {
    std::shared_ptr<const AudioClip> clip;
    uint32_t generation = 0;
    bool active = false;
    bool releasing = false;  // stopped, fading out over the ramp
    bool loop = false;
    double position = 0.0;   // in clip samples
    double step = 1.0;       // clip samples per output sample
    Ramp left, right;
};

struct MixerState {
    std::array<VoiceSlot, AudioMixer::kMaxVoices> voices;
    std::vector<std::string> started;
    Ramp master;
    float level = 0.0f;
    float peak = 0.0f;
    bool warnedFull = false;
};

MixerState& state() {
    static MixerState s = [] {
        MixerState m;
        m.master.jump(Audio::volume());
        return m;
    }();
    return s;
}

VoiceSlot* slotOf(AudioMixer::Voice v) {
    if (v.slot >= AudioMixer::kMaxVoices) return nullptr;
    VoiceSlot& s = state().voices[v.slot];
    return s.active && s.generation == v.generation ? &s : nullptr;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Balance rather than constant power: a centred voice plays at full volume on both sides.
void gainsFor(const AudioMixer::Params& p, float& l, float& r) {
    const float vol = std::max(0.0f, finiteOr(p.volume, 0.0f));
    const float pan = std::clamp(finiteOr(p.pan, 0.0f), -1.0f, 1.0f);
    l = vol * std::min(1.0f, 1.0f - pan);
    r = vol * std::min(1.0f, 1.0f + pan);
}

double stepFor(const AudioClip& clip, float pitch) {
    const float p = std::clamp(finiteOr(pitch, 1.0f), 0.0f, kMaxPitch);
    return double(p) * double(clip.sampleRate) / double(AudioMixer::kSampleRate);
}

void release(VoiceSlot& s) {
    s.releasing = true;
    s.left.glideTo(0.0f);
    s.right.glideTo(0.0f);
}

void freeSlot(VoiceSlot& s) {
    s.active = false;
    s.releasing = false;
    s.clip.reset();
}

// Adds one voice into `out`; false once it has finished.
bool mixVoice(VoiceSlot& s, float* out, int frames) {
    const std::vector<float>& data = s.clip->samples;
    const double n = double(data.size());
    for (int i = 0; i < frames; ++i) {
        if (s.position >= n) {
            if (!s.loop) return false;
            s.position = std::fmod(s.position, n);
        }
        const size_t i0 = size_t(s.position);
        const float frac = float(s.position - double(i0));
        // The sample after the last one is the first again when looping, silence otherwise.
        const float s1 = i0 + 1 < data.size() ? data[i0 + 1] : (s.loop ? data[0] : 0.0f);
        const float v = data[i0] + (s1 - data[i0]) * frac;
        out[2 * i] += v * s.left.next();
        out[2 * i + 1] += v * s.right.next();
        s.position += s.step;
        if (s.releasing && s.left.remaining == 0 && s.right.remaining == 0) return false;
    }
    return true;
}

// Linear up to the knee, then bending smoothly towards full scale: a horn over the engine
// over a crash stays loud without the harsh edge of clipping.
float limit(float v) {
    constexpr float knee = 0.8f;
    const float a = std::abs(v);
    if (a <= knee) return v;
    const float bent = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return v < 0 ? -bent : bent;
}

}  // namespace

AudioMixer::Voice AudioMixer::play(std::shared_ptr<const AudioClip> clip, const Params& params) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) {
        log::warn("audio", "cannot play an empty clip" + (clip ? " '" + clip->name + "'" : std::string()));
        return {};
    }
    MixerState& m = state();
    VoiceSlot* slot = nullptr;
    uint32_t index = 0;
    for (uint32_t i = 0; i < kMaxVoices && !slot; ++i)
        if (!m.voices[i].active) slot = &m.voices[index = i];
    if (!slot) {
        if (!m.warnedFull) log::warn("audio", "all " + std::to_string(kMaxVoices) + " voices busy; '" + clip->name + "' not played");
        m.warnedFull = true;
        return {};
    }
    slot->generation++;
    slot->active = true;
    slot->releasing = false;
    slot->loop = params.loop;
    slot->position = 0.0;
    slot->step = stepFor(*clip, params.pitch);
    float l, r;
    gainsFor(params, l, r);
    // Loops start mid-wave; fade those in so the first sample does not click. One-shots
    // begin at zero and keep their attack.
    const bool startsAtZero = std::abs(clip->samples.front()) < 1e-3f;
    slot->left.jump(startsAtZero ? l : 0.0f);
    slot->right.jump(startsAtZero ? r : 0.0f);
    slot->left.glideTo(l);
    slot->right.glideTo(r);
    if (m.started.size() >= kStartedLogMax) m.started.erase(m.started.begin(), m.started.begin() + kStartedLogMax / 2);
    m.started.push_back(clip->name);
    slot->clip = std::move(clip);
    return {index, slot->generation};
}

void AudioMixer::stop(Voice v) {
    if (VoiceSlot* s = slotOf(v)) release(*s);
}

void AudioMixer::setParams(Voice v, const Params& params) {
    VoiceSlot* s = slotOf(v);
    if (!s || s->releasing) return;
    s->loop = params.loop;
    s->step = stepFor(*s->clip, params.pitch);
    float l, r;
    gainsFor(params, l, r);
    s->left.glideTo(l);
    s->right.glideTo(r);
}

bool AudioMixer::isPlaying(Voice v) {
    const VoiceSlot* s = slotOf(v);
    return s && !s->releasing;
}

double AudioMixer::time(Voice v) {
    const VoiceSlot* s = slotOf(v);
    return s ? s->position / double(s->clip->sampleRate) : 0.0;
}

void AudioMixer::stopAll() {
    for (VoiceSlot& s : state().voices)
        if (s.active) release(s);
}

bool AudioMixer::isPlaying(std::string_view clipName) {
    for (const VoiceSlot& s : state().voices)
        if (s.active && !s.releasing && s.clip->name == clipName) return true;
    return false;
}

int AudioMixer::playingCount() {
    int n = 0;
    for (const VoiceSlot& s : state().voices) n += s.active && !s.releasing;
    return n;
}

const std::vector<std::string>& AudioMixer::startedClips() { return state().started; }
void AudioMixer::clearStartedClips() { state().started.clear(); }

void AudioMixer::mix(float* out, int frames) {
    MixerState& m = state();
    if (frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    for (VoiceSlot& s : m.voices)
        if (s.active && !mixVoice(s, out, frames)) freeSlot(s);
    m.warnedFull = false;

    m.master.glideTo(Audio::volume());
    double sumSq = 0.0;
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float g = m.master.next();
        for (int c = 0; c < 2; ++c) {
            float& v = out[2 * i + c];
            v = limit(v * g);
            sumSq += double(v) * v;
            peak = std::max(peak, std::abs(v));
        }
    }
    m.level = float(std::sqrt(sumSq / (2.0 * frames)));
    m.peak = peak;
}

float AudioMixer::level() { return state().level; }
float AudioMixer::peak() { return state().peak; }

void AudioMixer::reset() {
    MixerState& m = state();
    for (VoiceSlot& s : m.voices) freeSlot(s);
    m.started.clear();
    m.master.jump(Audio::volume());
    m.level = m.peak = 0.0f;
    m.warnedFull = false;
}

}  // namespace engine
