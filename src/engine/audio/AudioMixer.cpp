/*
 * Mixes from one static state holding a fixed array of voice slots. Starting a sound claims a slot
 * and returns its index with a generation number, and later calls on that handle do nothing once
 * the slot has been freed or reused. Parameter changes and stops only set targets for gain ramps;
 * the mix step moves the ramps, advances the clips and frees finished slots. A stopped voice
 * therefore keeps its slot until a later mix has faded it out.
 */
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
        // Callers may repeat the same gain every frame; restarting the ramp each time would keep
        // it from arriving.
        if (v == target) return;
        target = v;
        remaining = AudioMixer::kRampSamples;
        // Starts from the present value, even in the middle of a glide: from 1 to 0 the step is
        // -1/128 per frame.
        step = (target - value) / float(remaining);
    }
    float next() {
        // The last step assigns the target itself, because summed steps can leave a rounding
        // residue and silent() compares with exactly 0.
        if (remaining > 0 && --remaining == 0)
            value = target;
        else if (remaining > 0)
            value += step;
        return value;
    }
};

struct VoiceSlot {
    std::shared_ptr<const AudioClip> clip;
    // Raised at each start and never reset, so a handle to an earlier sound in this slot no longer
    // matches.
    uint32_t generation = 0;
    bool active = false;
    bool releasing = false;  // stopped, fading out over the ramp
    bool loop = false;
    double position = 0.0;   // in clip samples
    double step = 1.0;       // clip samples per output sample
    float baseLeft = 0.0f, baseRight = 0.0f;  // the voice's own gains, before its bus
    float lowPass = 1.0f;    // one-pole coefficient; 1 lets everything through
    float filtered = 0.0f;   // the low-pass's memory
    AudioMixer::Bus bus = AudioMixer::Bus::Effects;
    int priority = AudioMixer::kDefaultPriority;
    Ramp left, right;
};

struct MixerState {
    std::array<VoiceSlot, AudioMixer::kMaxVoices> voices;
    std::vector<std::string> started;
    std::array<float, AudioMixer::kBusCount> busGain{1.0f, 1.0f};
    float masterVolume = 1.0f;
    std::vector<float>* capture = nullptr;
    Ramp master;
    float level = 0.0f;
    float peak = 0.0f;
    int mixed = 0;
    bool warnedFull = false;
};

MixerState& state() {
    static MixerState s = [] {
        MixerState m;
        // Jumps, so the first block does not fade in from the ramp's initial 0.
        m.master.jump(Audio::volume());
        return m;
    }();
    return s;
}

VoiceSlot* slotOf(AudioMixer::Voice v) {
    if (v.slot >= AudioMixer::kMaxVoices) return nullptr;
    VoiceSlot& s = state().voices[v.slot];
    // A releasing voice is still found here; callers that must ignore it check the flag
    // themselves.
    return s.active && s.generation == v.generation ? &s : nullptr;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Balance rather than constant power: a centred voice plays at full volume on both sides.
void gainsFor(const AudioMixer::Params& p, float& l, float& r) {
    const float vol = std::max(0.0f, finiteOr(p.volume, 0.0f));
    const float pan = std::clamp(finiteOr(p.pan, 0.0f), -1.0f, 1.0f);
    // Pan 0.5 gives left 0.5 and right 1.0: only the side turned away from gets quieter.
    l = vol * std::min(1.0f, 1.0f - pan);
    r = vol * std::min(1.0f, 1.0f + pan);
}

float lowPassFor(float cutoff) {
    const float fc = finiteOr(cutoff, 0.0f);
    // 0, negative and non-finite cutoffs leave the filter open, as does anything from 19845 Hz up.
    if (fc <= 0.0f || fc >= 0.45f * float(AudioMixer::kSampleRate)) return 1.0f;
    // A cutoff of 1000 Hz gives about 0.133, the share of the gap to the input that the output
    // closes per sample.
    return 1.0f - std::exp(-6.2831853f * fc / float(AudioMixer::kSampleRate));
}

size_t busIndex(AudioMixer::Bus b) { return std::min(size_t(b), size_t(AudioMixer::kBusCount - 1)); }

// Glides the voice to its own gains times its bus's.
void glideGains(VoiceSlot& s) {
    const float bus = state().busGain[busIndex(s.bus)];
    s.left.glideTo(s.baseLeft * bus);
    s.right.glideTo(s.baseRight * bus);
}

// Sets the base gains without touching the ramps; the caller follows with glideGains, and sets
// loop and step itself.
void takeParams(VoiceSlot& s, const AudioMixer::Params& p) {
    gainsFor(p, s.baseLeft, s.baseRight);
    s.lowPass = lowPassFor(p.cutoff);
    s.bus = p.bus;
    s.priority = p.priority;
}

double stepFor(const AudioClip& clip, float pitch) {
    const float p = std::clamp(finiteOr(pitch, 1.0f), 0.0f, kMaxPitch);
    // A 22050 Hz clip at pitch 2 moves 2 * 22050 / 44100 = 1 clip sample per output frame. Pitch 0
    // holds the voice in place, so it does not end by itself.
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

bool silent(const VoiceSlot& s) {
    // The remaining counts matter: a voice about to fade in also has value 0, but must be mixed
    // for its ramps to move.
    return s.left.value == 0.0f && s.right.value == 0.0f && s.left.remaining == 0 && s.right.remaining == 0;
}

// A voice at zero gain only moves on through its clip: a faded-out layer of an engine
// costs nothing. False once it has finished.
bool advanceSilently(VoiceSlot& s, int frames) {
    // Its ramps have already settled at zero, so there is no fade left to play.
    if (s.releasing) return false;
    const double n = double(s.clip->samples.size());
    s.position += s.step * frames;
    if (s.position < n) return true;
    if (!s.loop) return false;
    // fmod rather than one subtraction, since a block can run past the end of a short loop several
    // times; the fraction is kept.
    s.position = std::fmod(s.position, n);
    return true;
}

// Adds one voice into `out`; false once it has finished.
bool mixVoice(VoiceSlot& s, float* out, int frames) {
    const std::vector<float>& data = s.clip->samples;
    const double n = double(data.size());
    const bool filter = s.lowPass < 1.0f;
    for (int i = 0; i < frames; ++i) {
        // Checked before the read, so i0 below is a valid index even if the last step overshot the
        // end.
        if (s.position >= n) {
            if (!s.loop) return false;
            s.position = std::fmod(s.position, n);
        }
        // Position 10.25 reads data[10] plus a quarter of the way to data[11].
        const size_t i0 = size_t(s.position);
        const float frac = float(s.position - double(i0));
        // The sample after the last one is the first again when looping, silence otherwise.
        const float s1 = i0 + 1 < data.size() ? data[i0 + 1] : (s.loop ? data[0] : 0.0f);
        float v = data[i0] + (s1 - data[i0]) * frac;
        if (filter) v = s.filtered += s.lowPass * (v - s.filtered);
        out[2 * i] += v * s.left.next();
        out[2 * i + 1] += v * s.right.next();
        s.position += s.step;
        // Both ramps have landed on zero, so the voice can end in the middle of a block without a
        // click.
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
    // The slope is 1 at the knee, so the two parts join without a corner. An input of 1.0 becomes
    // 0.8 + 0.2 * tanh(1), about 0.95.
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
        // Full: the least important voice gives way (the quietest of those), if it matters less.
        uint32_t victim = UINT32_MAX;
        for (uint32_t i = 0; i < kMaxVoices; ++i) {
            const VoiceSlot& v = m.voices[i];
            // Equal priority does not give way: a newcomer at 128 can replace a voice at 200 but
            // not another at 128.
            if (v.priority <= params.priority) continue;
            // Comparing targets, not present values, ranks a voice that is fading out as silent,
            // so it goes first among equals.
            if (victim == UINT32_MAX || v.priority > m.voices[victim].priority ||
                (v.priority == m.voices[victim].priority &&
                 v.left.target + v.right.target < m.voices[victim].left.target + m.voices[victim].right.target))
                victim = i;
        }
        if (victim != UINT32_MAX) {
            // Freed at once with no fade, as the slot is needed now.
            freeSlot(m.voices[victim]);
            slot = &m.voices[index = victim];
        }
    }
    if (!slot) {
        if (!m.warnedFull) log::warn("audio", "all " + std::to_string(kMaxVoices) + " voices busy; '" + clip->name + "' not played");
        m.warnedFull = true;
        return {};
    }
    slot->generation++;
    slot->active = true;
    slot->releasing = false;
    slot->loop = params.loop;
    const double n = double(clip->samples.size());
    const double at = std::max(0.0, std::isfinite(params.startAt) ? params.startAt : 0.0) * clip->sampleRate;
    // A start past the end wraps in a loop; a one-shot begins on its last sample and ends almost
    // at once. The clip is known not to be empty, so n is at least 1.
    slot->position = at < n ? at : (params.loop ? std::fmod(at, n) : n - 1);
    slot->step = stepFor(*clip, params.pitch);
    // Otherwise the previous sound's filter memory would leak into this one.
    slot->filtered = 0.0f;
    takeParams(*slot, params);
    const float bus = m.busGain[busIndex(slot->bus)];
    // Loops start mid-wave, and so does a clip picked up part way; fade those in so the
    // first sample does not click. One-shots begin at zero and keep their attack.
    const bool startsAtZero = at == 0.0 && std::abs(clip->samples.front()) < 1e-3f;
    slot->left.jump(startsAtZero ? slot->baseLeft * bus : 0.0f);
    slot->right.jump(startsAtZero ? slot->baseRight * bus : 0.0f);
    // Does nothing after a jump to full gain, and starts the fade-in after a jump to 0.
    glideGains(*slot);
    // Dropping half at a time, 2048 names, avoids shifting the whole list on each later start.
    if (m.started.size() >= kStartedLogMax) m.started.erase(m.started.begin(), m.started.begin() + kStartedLogMax / 2);
    m.started.push_back(clip->name);
    // Moved last, because the lines above still read the clip.
    slot->clip = std::move(clip);
    return {index, slot->generation};
}

void AudioMixer::stop(Voice v) {
    if (VoiceSlot* s = slotOf(v)) release(*s);
}

void AudioMixer::setParams(Voice v, const Params& params) {
    VoiceSlot* s = slotOf(v);
    // New gains on a releasing voice would replace its glide to zero and it would be cut off at an
    // audible level.
    if (!s || s->releasing) return;
    s->loop = params.loop;
    s->step = stepFor(*s->clip, params.pitch);
    takeParams(*s, params);
    glideGains(*s);
}

bool AudioMixer::isPlaying(Voice v) {
    const VoiceSlot* s = slotOf(v);
    // False as soon as stop() is called, although the fade is still to be mixed.
    return s && !s->releasing;
}

double AudioMixer::time(Voice v) {
    const VoiceSlot* s = slotOf(v);
    return s ? s->position / double(s->clip->sampleRate) : 0.0;
}

void AudioMixer::stopAll() {
    // Only begins the fades; the slots come free in later mix() calls.
    for (VoiceSlot& s : state().voices)
        if (s.active) release(s);
}

bool AudioMixer::isPlaying(std::string_view clipName) {
    // The active test must come first, as a free slot has no clip to read a name from.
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
    // Voices add into the buffer, so it has to start at zero; out must hold 2 * frames floats.
    std::fill(out, out + 2 * frames, 0.0f);
    m.mixed = 0;
    for (VoiceSlot& s : m.voices) {
        if (!s.active) continue;
        const bool quiet = silent(s);
        m.mixed += !quiet;
        if (!(quiet ? advanceSilently(s, frames) : mixVoice(s, out, frames))) freeSlot(s);
    }
    // Allows one "voices busy" warning between two mixes instead of one per refused sound.
    m.warnedFull = false;

    // A ramp here too, so losing focus or moving a slider does not click.
    m.master.glideTo(Audio::focusMuted() ? 0.0f : Audio::volume() * m.masterVolume);
    double sumSq = 0.0;
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float g = m.master.next();
        for (int c = 0; c < 2; ++c) {
            float& v = out[2 * i + c];
            // Limited after the gain, so a mix turned down far enough stays in the linear part.
            v = limit(v * g);
            sumSq += double(v) * v;
            peak = std::max(peak, std::abs(v));
        }
    }
    // Two channels per frame, hence 2 * frames samples in the mean.
    m.level = float(std::sqrt(sumSq / (2.0 * frames)));
    m.peak = peak;
    // The sink is not owned: it must stay alive until setCapture(nullptr) or reset().
    if (m.capture) m.capture->insert(m.capture->end(), out, out + 2 * frames);
}

float AudioMixer::level() { return state().level; }
float AudioMixer::peak() { return state().peak; }
int AudioMixer::mixedCount() { return state().mixed; }

void AudioMixer::setMasterVolume(float v) { state().masterVolume = std::clamp(finiteOr(v, 1.0f), 0.0f, 1.0f); }
float AudioMixer::masterVolume() { return state().masterVolume; }

void AudioMixer::setBusVolume(Bus bus, float v) {
    MixerState& m = state();
    m.busGain[busIndex(bus)] = std::clamp(finiteOr(v, 1.0f), 0.0f, 1.0f);
    // Releasing voices are left out so that they go on fading to zero; new voices read busGain
    // when they start.
    for (VoiceSlot& s : m.voices)
        if (s.active && !s.releasing && s.bus == bus) glideGains(s);
}
float AudioMixer::busVolume(Bus bus) { return state().busGain[busIndex(bus)]; }

void AudioMixer::setCapture(std::vector<float>* sink) { state().capture = sink; }

void AudioMixer::reset() {
    MixerState& m = state();
    // Cuts the voices without a fade. The generations stay, so handles from before the reset
    // remain stale when slots are reused.
    for (VoiceSlot& s : m.voices) freeSlot(s);
    m.started.clear();
    m.busGain.fill(1.0f);
    m.masterVolume = 1.0f;
    m.capture = nullptr;
    m.master.jump(Audio::volume());
    m.level = m.peak = 0.0f;
    m.mixed = 0;
    m.warnedFull = false;
}

}  // namespace engine
