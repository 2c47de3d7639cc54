/*
 * Computes sounds from arithmetic alone: sines, seeded noise, second-order filters and decaying
 * envelopes, returned as float samples at AudioClip::kSampleRate. One-shots are built sample by
 * sample, then faded at both ends. Loops last one or two whole seconds and are made of tones that
 * finish whole cycles in that time, or of noise folded over its own start. Noise generators and
 * filters are local to a call and carry state from one sample to the next, so samples must be made
 * in order. Each recipe ends in normalise, so the gains inside it set the balance of its parts,
 * not the final peak.
 */
#include "engine/audio/ClipSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine::synth {
namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr float kTwoPi = 6.28318530718f;

// Adding 0.5 before the cast rounds to the nearest sample; seconds must not be negative, as the
// result is unsigned.
size_t samplesFor(float seconds) { return size_t(seconds * kRate + 0.5f); }

// White noise from a fixed seed: the same clip every run.
struct Noise {
    uint32_t state;
    // A state of zero would stay zero through the shifts and xors below, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 spreads the 32-bit state over 0..2, and the subtraction centres it on
        // zero, giving -1..1.
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// The usual second-order filters (peak gain 1 for the band-pass).
struct Biquad {
    // These defaults pass the input through unchanged until set() is called. The coefficients are
    // already divided by a0.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The filter's memory. set() leaves it alone, so a filter can be retuned in the middle of a
    // sound without restarting; use one Biquad per signal.
    float z1 = 0, z2 = 0;

    enum class Kind { LowPass, HighPass, BandPass };
    void set(Kind kind, float freq, float q) {
        // The clamp keeps the corner below half the sample rate, where sin(w0) stays positive and
        // the filter stable. q must be above zero, since alpha divides by it.
        const float w0 = kTwoPi * std::clamp(freq, 10.0f, kRate * 0.45f) / kRate;
        const float c = std::cos(w0), alpha = std::sin(w0) / (2.0f * q);
        float n0, n1, n2;
        switch (kind) {
        case Kind::LowPass: n0 = (1 - c) / 2, n1 = 1 - c, n2 = (1 - c) / 2; break;
        case Kind::HighPass: n0 = (1 + c) / 2, n1 = -(1 + c), n2 = (1 + c) / 2; break;
        default: n0 = alpha, n1 = 0, n2 = -alpha; break;
        }
        const float a0 = 1 + alpha;
        b0 = n0 / a0, b1 = n1 / a0, b2 = n2 / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    static Biquad make(Kind kind, float freq, float q) {
        Biquad f;
        f.set(kind, freq, q);
        return f;
    }
    float process(float x) {  // transposed direct form II
        const float y = b0 * x + z1;
        // z1 needs the old z2, so these two updates cannot be swapped.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
using Kind = Biquad::Kind;

// Zero before time 0, so decay(t - start, tau) serves as an envelope that is silent until start,
// then jumps to 1 and falls to about 0.37 after tau seconds.
float decay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }

// Scales so that the largest absolute sample equals peak. An all-zero buffer is left as it is,
// which avoids dividing by zero.
void normalise(std::vector<float>& v, float peak) {
    float m = 0;
    for (float s : v) m = std::max(m, std::abs(s));
    if (m > 0)
        for (float& s : v) s *= peak / m;
}

// Raised-cosine fades at both ends, so a one-shot starts and stops at zero.
void fadeEdges(std::vector<float>& v, float inSeconds, float outSeconds) {
    // Both lengths are capped at the clip's own, so a very short clip cannot be indexed out of
    // range; the two fades may then overlap and multiply.
    const size_t in = std::min(v.size(), samplesFor(inSeconds)), out = std::min(v.size(), samplesFor(outSeconds));
    for (size_t i = 0; i < in; ++i) v[i] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(in));
    for (size_t i = 0; i < out; ++i) v[v.size() - 1 - i] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(out));
}

// Folds the tail past `loopLength` over the head, so the last sample runs on into the first.
// Equal-power for noise (uncorrelated), linear for signals that already repeat.
std::vector<float> seamless(std::vector<float> raw, size_t loopLength, bool equalPower) {
    // raw must be at least loopLength long, and the extra part no longer than the loop. At i = 0
    // the result is exactly raw[loopLength], the sample that followed the loop's last one, and by
    // i = x the head is back to its own samples.
    const size_t x = raw.size() - loopLength;
    for (size_t i = 0; i < x; ++i) {
        const float w = float(i) / float(x);
        // The squares of sine and cosine add up to 1, which holds the power of unrelated noise
        // steady. Linear weights would drop it to about 0.71 of its level halfway through the
        // fold.
        const float in = equalPower ? std::sin(w * 1.5707963f) : w;
        const float out = equalPower ? std::cos(w * 1.5707963f) : 1.0f - w;
        raw[i] = raw[i] * in + raw[loopLength + i] * out;
    }
    raw.resize(loopLength);
    return raw;
}

void addInto(std::vector<float>& dst, const std::vector<float>& src, float gain = 1.0f) {
    for (size_t i = 0; i < std::min(dst.size(), src.size()); ++i) dst[i] += src[i] * gain;
}

// Loops last one second: whole-hertz tones and vibratos then repeat exactly at the seam.
constexpr float kLoopSeconds = 1.0f;
// Extra noise made beyond the loop, used up by the crossfade in seamless().
constexpr float kFoldSeconds = 0.15f;

// Makes 1.15 seconds of filtered noise and folds the last 0.15 back, so the result is exactly one
// second and lines up sample for sample with the one-second tones. Its level depends on the
// filter, so callers scale or normalise it.
std::vector<float> loopNoise(uint32_t seed, Kind kind, float freq, float q) {
    const size_t n = samplesFor(kLoopSeconds), total = n + samplesFor(kFoldSeconds);
    Noise noise(seed);
    Biquad f = Biquad::make(kind, freq, q);
    std::vector<float> v(total);
    for (int warm = 0; warm < 2048; ++warm) f.process(noise.next());  // settle the filter first
    for (float& s : v) s = f.process(noise.next());
    return seamless(std::move(v), n, true);
}

}  // namespace

std::vector<float> engineHum() {
    // A four-cylinder at idle: a 50 Hz firing tone rich in harmonics, a half-order rumble
    // from uneven cylinders, and intake noise pulsing with the firing.
    const size_t n = samplesFor(kLoopSeconds);
    const float f0 = 50.0f;
    std::vector<float> tone(n);
    Noise phases(7);
    float phase[24];
    // Maps -1..1 to 0..2π. Scattered phases keep the harmonics from all peaking at the same
    // instant, which would leave one tall spike for normalise to scale by.
    for (float& p : phase) p = (phases.next() + 1.0f) * 3.14159265f;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        float s = 0.6f * std::sin(kTwoPi * 0.5f * f0 * t);  // 25 Hz: 25 whole cycles a loop
        for (int k = 1; k <= 24; ++k) {
            // Even harmonics are favoured: k = 1 gets 0.8, k = 2 about 0.70 and k = 3 only about
            // 0.30.
            const float a = (k % 2 == 0 ? 1.3f : 0.8f) / std::pow(float(k), 0.9f);
            s += a * std::sin(kTwoPi * f0 * float(k) * t + phase[k - 1]);
        }
        tone[i] = s;
    }
    std::vector<float> intake = loopNoise(11, Kind::LowPass, 700.0f, 0.8f);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // The fourth power narrows the sine into short puffs. With the 0.3 floor below, the noise
        // gain swings between 0.3 and 1.3 times 6.
        const float pulse = std::pow(0.5f + 0.5f * std::sin(kTwoPi * f0 * t), 4.0f);
        tone[i] += intake[i] * 6.0f * (0.3f + pulse);
    }
    // Brings the peak to 1 first, so the tanh below always gets the same drive however the parts
    // add up; the second normalise then sets the output level.
    normalise(tone, 1.0f);
    for (float& s : tone) s = std::tanh(1.6f * s);  // a little grit
    normalise(tone, 0.7f);
    return tone;
}

std::vector<float> horn() {
    // Two buzzy tones a major third apart, through the horn's resonance.
    const size_t n = samplesFor(kLoopSeconds);
    std::vector<float> v(n);
    // Whole-hertz tones in the ratio 4:5. Their harmonics are whole hertz too, so v repeats
    // exactly after one second, which the two filter passes below depend on.
    const float tones[2] = {420.0f, 525.0f};
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        float s = 0;
        for (float f : tones)
            for (int k = 1; f * float(k) < 9000.0f; k += 2) s += std::sin(kTwoPi * f * float(k) * t) / float(k);
        v[i] = std::tanh(1.2f * s);
    }
    // The resonance is filtered over two passes of the loop so the seam carries no filter start-up.
    Biquad body = Biquad::make(Kind::BandPass, 2400.0f, 1.2f);
    Biquad soften = Biquad::make(Kind::LowPass, 5000.0f, 0.7f);  // the grille takes the edge off
    std::vector<float> out(n);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) out[i] = soften.process(v[i] + 0.8f * body.process(v[i]));
    normalise(out, 0.6f);
    return out;
}

std::vector<float> beep() {
    std::vector<float> v(samplesFor(0.12f));
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        v[i] = std::sin(kTwoPi * 2200.0f * t) + 0.15f * std::sin(kTwoPi * 6600.0f * t);
    }
    // Fading comes before normalise, so the peak is measured on what is left after the fades.
    fadeEdges(v, 0.004f, 0.02f);
    normalise(v, 0.5f);
    return v;
}

std::vector<float> click() {
    std::vector<float> v(samplesFor(0.035f));
    Noise noise(3);
    Biquad hp = Biquad::make(Kind::HighPass, 2000.0f, 0.7f);
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        v[i] = std::sin(kTwoPi * 3200.0f * t) * decay(t, 0.004f) + 0.6f * hp.process(noise.next()) * decay(t, 0.0015f);
    }
    // The fade-in is only 0.3 ms because the noise burst decays in 1.5 ms; a longer one would
    // swallow the attack.
    fadeEdges(v, 0.0003f, 0.004f);
    normalise(v, 0.6f);
    return v;
}

std::vector<float> cash() {
    // The drawer's clunk, then the bell's "ka-ching": two inharmonic strikes.
    std::vector<float> v(samplesFor(1.1f));
    Noise noise(5);
    Biquad thud = Biquad::make(Kind::BandPass, 300.0f, 1.0f);
    // Partials as multiples of the strike's frequency, with matching amplitudes and decay times
    // below. The three arrays go together by index, and higher partials are quieter or die sooner.
    const float ratios[5] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    const float amps[5] = {1.0f, 0.4f, 0.5f, 0.25f, 0.15f};
    const float taus[5] = {0.35f, 0.22f, 0.18f, 0.1f, 0.07f};
    const struct { float at, freq, gain; } strikes[2] = {{0.07f, 2100.0f, 0.6f}, {0.17f, 2640.0f, 1.0f}};
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        float s = 1.5f * thud.process(noise.next()) * decay(t, 0.03f) + 0.5f * std::sin(kTwoPi * 90.0f * t) * decay(t, 0.05f);
        for (auto& st : strikes) {
            // Time restarts at each strike, so its sines begin at zero. The second strike has 0.93
            // s left, about 2.7 times its longest decay, so some 7% of that partial remains for
            // the final fade to remove.
            const float u = t - st.at;
            if (u < 0) continue;
            for (int p = 0; p < 5; ++p) s += st.gain * amps[p] * std::sin(kTwoPi * st.freq * ratios[p] * u) * decay(u, taus[p]) * 0.3f;
        }
        v[i] = s;
    }
    fadeEdges(v, 0.001f, 0.05f);
    normalise(v, 0.7f);
    return v;
}

std::vector<float> spray() {
    std::vector<float> v(samplesFor(1.2f));
    Noise noise(9);
    Biquad hp = Biquad::make(Kind::HighPass, 2500.0f, 0.7f);
    Biquad hiss = Biquad::make(Kind::BandPass, 6500.0f, 0.9f);
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // The hiss filter is fed with this high-passed signal rather than raw noise, so the two
        // run in series and their order matters.
        const float x = hp.process(noise.next());
        const float flutter = 0.9f + 0.1f * std::sin(kTwoPi * 13.0f * t);
        v[i] = (0.5f * x + hiss.process(x)) * flutter;
    }
    fadeEdges(v, 0.05f, 0.25f);
    normalise(v, 0.45f);
    return v;
}

std::vector<float> gear() {
    // The lever's thump and the synchro's two metal clacks.
    std::vector<float> v(samplesFor(0.28f));
    Noise noise(13);
    Biquad clack = Biquad::make(Kind::BandPass, 1800.0f, 4.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float x = clack.process(noise.next());
        float s = 0.8f * std::sin(kTwoPi * 70.0f * t) * decay(t, 0.04f);
        // One noise stream gives both clacks: the first at once, the second 60 ms later at 0.6 of
        // the strength.
        s += 2.0f * x * (decay(t, 0.012f) + 0.6f * decay(t - 0.06f, 0.01f));
        // The delayed decay keeps these tones silent until 60 ms. Both have done whole cycles by
        // then (72 and 174), so they enter near zero; another delay or pitch could start them with
        // a step.
        s += 0.2f * (std::sin(kTwoPi * 1200.0f * t) + std::sin(kTwoPi * 2900.0f * t)) * decay(t - 0.06f, 0.03f);
        v[i] = s;
    }
    fadeEdges(v, 0.001f, 0.03f);
    normalise(v, 0.7f);
    return v;
}

std::vector<float> handbrake() {
    // The ratchet: quickening pawl clicks, then the lever's stop.
    std::vector<float> v(samplesFor(0.42f));
    Noise noise(17);
    Biquad tick = Biquad::make(Kind::BandPass, 3000.0f, 3.0f);
    Biquad stopF = Biquad::make(Kind::BandPass, 800.0f, 2.0f);
    float clicks[9];
    float at = 0.015f;
    for (int k = 0; k < 9; ++k) {
        clicks[k] = at;
        // Gaps shrink from 40 ms by 2 ms a click, so the last click falls at 0.279 s. The loop
        // leaves at one gap further on, at 0.303 s, which places the stop at 0.313 s inside the
        // 0.42 s clip.
        at += 0.04f - 0.002f * float(k);
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float x = noise.next();
        float env = 0;
        float ring = 0;
        // Sums over all nine clicks; those still to come add nothing, as decay is zero for
        // negative time.
        for (float c : clicks) {
            env += decay(t - c, 0.003f);
            ring += std::sin(kTwoPi * 2300.0f * (t - c)) * decay(t - c, 0.008f);
        }
        const float stopAt = at + 0.01f;
        v[i] = 2.5f * tick.process(x) * env + 0.3f * ring + 3.0f * stopF.process(x) * decay(t - stopAt, 0.02f);
    }
    fadeEdges(v, 0.001f, 0.02f);
    normalise(v, 0.6f);
    return v;
}

std::vector<float> brakeSqueal() {
    const size_t n = samplesFor(kLoopSeconds);
    std::vector<float> v(n);
    // Phase is summed step by step because the frequency varies; multiplying a changing frequency
    // by t would bend the pitch wrongly. A double keeps the rounding error small over a whole
    // second of additions.
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float f = 2200.0f + 18.0f * std::sin(kTwoPi * 7.0f * t);  // whole-hertz tone and vibrato: periodic
        // The vibrato averages out over its seven whole cycles, so the phase advances by 2200 full
        // turns in a loop and meets its start again.
        phase += double(kTwoPi) * f / kRate;
        const float amp = 0.8f + 0.2f * std::sin(kTwoPi * 3.0f * t);
        v[i] = amp * (std::sin(float(phase)) + 0.25f * std::sin(2.0f * float(phase)));
    }
    addInto(v, loopNoise(19, Kind::BandPass, 2200.0f, 6.0f), 0.6f);
    normalise(v, 0.5f);
    return v;
}

std::vector<float> skid() {
    // Rubber roar (band-passed noise) under a wavering squeal.
    const size_t n = samplesFor(kLoopSeconds);
    std::vector<float> v = loopNoise(23, Kind::BandPass, 1100.0f, 1.4f);
    // Levels the noise first, so the 0.8 and 0.35 below fix its balance with the squeal whatever
    // the filter let through.
    normalise(v, 1.0f);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // Averages 820 Hz over the second and stays within 760..880, so the loop still holds a
        // whole number of cycles.
        const float f = 820.0f + 40.0f * std::sin(kTwoPi * 3.0f * t) + 20.0f * std::sin(kTwoPi * 5.0f * t);
        phase += double(kTwoPi) * f / kRate;
        const float amp = 0.7f + 0.3f * std::sin(kTwoPi * 4.0f * t);
        v[i] = 0.8f * v[i] + 0.35f * amp * (std::sin(float(phase)) + 0.3f * std::sin(3.0f * float(phase)));
    }
    normalise(v, 0.55f);
    return v;
}

std::vector<float> whoosh() {
    // Air rushing past: a band of noise sweeping up and back down as the car passes.
    std::vector<float> v(samplesFor(0.9f));
    Noise noise(29);
    Biquad band;
    const float peakAt = 0.42f;
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // Retunes once every 32 samples to save the trigonometry. It also runs at i = 0, before
        // the first process(), so the default pass-through is never heard.
        if (i % 32 == 0) {
            // u climbs from 0 to 1 at peakAt and falls back by 0.9 s. Squared, it moves the centre
            // from 300 to 2500 Hz: at 0.21 s u is 0.5, giving 850 Hz.
            const float u = t < peakAt ? t / peakAt : 1.0f - (t - peakAt) / (0.9f - peakAt);
            band.set(Kind::BandPass, 300.0f + 2200.0f * u * u, 1.2f);
        }
        // The 0.9 must match the clip length above: a later t would make the base negative, and
        // pow with the exponent 1.5 would return NaN.
        const float env = t < peakAt ? std::pow(t / peakAt, 2.0f) : std::pow(1.0f - (t - peakAt) / (0.9f - peakAt), 1.5f);
        v[i] = band.process(noise.next()) * env;
    }
    fadeEdges(v, 0.01f, 0.05f);
    normalise(v, 0.7f);
    return v;
}

std::vector<float> pop() {
    std::vector<float> v(samplesFor(0.2f));
    Noise noise(31);
    Biquad lp = Biquad::make(Kind::LowPass, 1400.0f, 0.9f);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // Starts at 105 Hz and settles towards 45; after 20 ms it is at about 67.
        phase += double(kTwoPi) * (45.0f + 60.0f * decay(t, 0.02f)) / kRate;  // the thump drops in pitch
        v[i] = std::sin(float(phase)) * decay(t, 0.035f) + 1.8f * lp.process(noise.next()) * decay(t, 0.015f);
    }
    fadeEdges(v, 0.0008f, 0.03f);
    normalise(v, 0.8f);
    return v;
}

// Sums, for each sample, the pressure pulse of every cylinder's latest firing, then adds pulsing
// noise and distortion. The time within the cycle wraps and cycleHz is whole, so the beat repeats
// exactly after one second. Out-of-range voice values are clamped; a cycleHz below 1 counts as 1.
std::vector<float> engineLayer(const EngineVoice& voice, int cycleHz, unsigned seed) {
    const size_t n = samplesFor(kLoopSeconds);
    const int cyl = std::clamp(voice.cylinders, 1, 16);
    const float hz = float(std::max(1, cycleHz));
    // Where in the cycle (0..1) each cylinder fires, and how strongly.
    std::vector<float> at(static_cast<size_t>(cyl)), amp(static_cast<size_t>(cyl));
    float sum = 0.0f;
    for (int k = 0; k < cyl; ++k) {
        at[size_t(k)] = sum / 720.0f;
        // A missing or non-positive interval falls back to an even share, 180 degrees for four
        // cylinders. Entries beyond the cylinder count are ignored.
        const float gap = size_t(k) < voice.firing.size() && voice.firing[size_t(k)] > 0 ? voice.firing[size_t(k)] : 720.0f / float(cyl);
        sum += gap;
    }
    if (sum > 0)
        for (float& a : at) a *= 720.0f / sum;
    Noise spread(seed * 7919u + 3u);
    const float rumble = std::clamp(voice.rumble, 0.0f, 1.0f);
    // At full rumble the strengths spread over 0.4..1.6, so no cylinder drops out or turns
    // negative.
    for (float& a : amp) a = 1.0f + 0.6f * rumble * spread.next();
    // A firing's pressure pulse: a quick bump that widens at low revs, and the pipe's ring.
    const float interval = 1.0f / (hz * float(cyl));
    // At 10 cycles a second four cylinders fire every 25 ms, giving a 5.5 ms pulse; at 50 cycles
    // it is 1.1 ms. The limits stop it from growing or shrinking further.
    const float width = std::clamp(0.22f * interval, 0.0006f, 0.006f);
    const float rasp = std::clamp(voice.rasp, 0.0f, 1.0f);
    // The ring's pitch and length depend on rasp alone, not on the revs, as a pipe's resonance
    // would: 468 Hz and 3.1 ms at rasp 0.4.
    const float ringHz = 260.0f + 520.0f * rasp;
    const float ringTau = 0.0015f + 0.004f * rasp;
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float u = t * hz - std::floor(t * hz);
        float s = 0.0f;
        for (int k = 0; k < cyl; ++k) {
            float since = u - at[size_t(k)];
            // A cylinder that has not yet fired in this cycle is still sounding from the last one:
            // at u = 0.1 a firing at 0.75 was 0.35 of a cycle ago. This also gives the first
            // samples the tails that the loop's end leaves.
            if (since < 0) since += 1.0f;
            const float tau = since / hz;  // seconds since this cylinder fired
            const float x = tau / width;
            // Rises from 0 to exactly 1 when tau equals width, then dies away; at three widths it
            // is about 0.41.
            const float bump = x * std::exp(1.0f - x);
            const float ring = std::sin(kTwoPi * ringHz * tau) * std::exp(-tau / ringTau);
            s += amp[size_t(k)] * (bump + 0.9f * rasp * ring);
        }
        v[i] = s;
    }
    // Take out the pulses' steady part (it would only push the speaker out), keep the beat.
    float mean = 0.0f;
    for (float x : v) mean += x;
    mean /= float(n);
    for (float& x : v) x -= mean;
    normalise(v, 1.0f);
    // Breath through the intake, pulsing with the firing.
    const float intake = std::clamp(voice.intake, 0.0f, 1.0f);
    if (intake > 0.0f) {
        std::vector<float> air = loopNoise(seed * 31u + 17u, Kind::BandPass, 900.0f + 900.0f * rasp, 0.9f);
        normalise(air, 1.0f);
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / kRate;
            // Whole cycles per second again, so the pulsing closes at the seam. The puffs are
            // evenly spaced even when the firings are not.
            const float pulse = 0.5f + 0.5f * std::cos(kTwoPi * hz * float(cyl) * t);
            v[i] += 0.35f * intake * air[i] * (0.4f + pulse);
        }
    }
    normalise(v, 1.0f);
    for (float& x : v) x = std::tanh(1.4f * x);  // the muffler's grit
    normalise(v, 0.7f);
    return v;
}

std::vector<float> starter() {
    // The starter motor's whine and the crank's chugs, then the engine catching.
    std::vector<float> v(samplesFor(0.9f));
    Noise noise(37);
    Biquad chug = Biquad::make(Kind::LowPass, 500.0f, 0.8f);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float whineHz = 180.0f + 60.0f * std::min(1.0f, t / 0.5f);
        phase += double(kTwoPi) * whineHz / kRate;
        // Cranking goes on 50 ms past the catch at 0.55 s and then dies quickly, so the two
        // overlap without a gap.
        const float crank = t < 0.6f ? 1.0f : decay(t - 0.6f, 0.05f);
        const float beat = std::pow(0.5f + 0.5f * std::sin(kTwoPi * 9.0f * t), 3.0f);  // compressions
        float s = crank * (0.25f * std::sin(float(phase)) + 0.15f * std::sin(3.0f * float(phase)));
        s += crank * 1.6f * chug.process(noise.next()) * beat;
        const float caught = t - 0.55f;
        // The last factor lets the tone swell in over about 10 ms instead of striking at full
        // strength.
        if (caught > 0) s += 1.2f * std::sin(kTwoPi * 60.0f * caught) * decay(caught, 0.12f) * (1.0f - decay(caught, 0.01f));
        v[i] = s;
    }
    fadeEdges(v, 0.01f, 0.1f);
    normalise(v, 0.6f);
    return v;
}

std::vector<float> roadRumble() {
    // Tread on asphalt: low, dense noise; the speed raises its pitch and level.
    std::vector<float> v = loopNoise(41, Kind::LowPass, 240.0f, 0.7f);
    // Another seed keeps this layer unrelated to the first, so they add as separate noises.
    addInto(v, loopNoise(43, Kind::BandPass, 700.0f, 0.8f), 0.25f);
    normalise(v, 0.6f);
    return v;
}

std::vector<float> wind() {
    // Air around the body: broad noise with a slow swell.
    std::vector<float> v = loopNoise(47, Kind::BandPass, 1200.0f, 0.5f);
    addInto(v, loopNoise(53, Kind::LowPass, 300.0f, 0.7f), 0.6f);
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // Two whole swells a second, so the loop's ends match in level.
        v[i] *= 0.85f + 0.15f * std::sin(kTwoPi * 2.0f * t);
    }
    normalise(v, 0.6f);
    return v;
}

std::vector<float> bump() {
    // A light knock of the body on something: a dull thud.
    std::vector<float> v(samplesFor(0.25f));
    Noise noise(59);
    Biquad lp = Biquad::make(Kind::LowPass, 600.0f, 0.9f);
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        v[i] = std::sin(kTwoPi * 80.0f * t) * decay(t, 0.05f) + 1.5f * lp.process(noise.next()) * decay(t, 0.02f);
    }
    fadeEdges(v, 0.0008f, 0.04f);
    normalise(v, 0.7f);
    return v;
}

std::vector<float> crunch() {
    // Metal folding and glass: a heavy thud under crackling bright noise.
    std::vector<float> v(samplesFor(0.8f));
    Noise noise(61);
    Biquad low = Biquad::make(Kind::LowPass, 400.0f, 0.9f);
    Biquad metal = Biquad::make(Kind::BandPass, 2600.0f, 2.0f);
    Biquad glass = Biquad::make(Kind::HighPass, 5000.0f, 0.7f);
    Noise crackle(67);
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float x = noise.next();
        // Values spread evenly over -1..1 pass 0.93 about 3.5% of the time, roughly one sample in
        // 29; the rest are held at 0.15. A second generator keeps the cracks independent of the
        // noise they gate.
        const float grain = crackle.next() > 0.93f ? 1.0f : 0.15f;  // the folding comes in cracks
        float s = 1.2f * std::sin(kTwoPi * 55.0f * t) * decay(t, 0.08f) + 2.0f * low.process(x) * decay(t, 0.06f);
        s += 1.8f * metal.process(x) * grain * decay(t, 0.18f);
        s += 0.6f * glass.process(x) * grain * decay(t - 0.05f, 0.12f);
        v[i] = s;
    }
    fadeEdges(v, 0.0008f, 0.1f);
    normalise(v, 0.85f);
    return v;
}

std::vector<float> thump() {
    // The suspension bottoming out on a landing: a deep, short punch.
    std::vector<float> v(samplesFor(0.3f));
    Noise noise(71);
    Biquad lp = Biquad::make(Kind::LowPass, 250.0f, 1.0f);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // The pitch falls from 90 Hz towards 40 as the blow spends itself.
        phase += double(kTwoPi) * (40.0f + 50.0f * decay(t, 0.03f)) / kRate;
        v[i] = std::sin(float(phase)) * decay(t, 0.07f) + 0.8f * lp.process(noise.next()) * decay(t, 0.03f);
    }
    fadeEdges(v, 0.0008f, 0.05f);
    normalise(v, 0.8f);
    return v;
}

std::vector<float> birds() {
    // Two seconds of countryside: a soft breeze and a few chirps, in whole-hertz tones.
    const size_t n = samplesFor(2.0f * kLoopSeconds);
    std::vector<float> v(n, 0.0f);
    {
        std::vector<float> air = loopNoise(73, Kind::BandPass, 500.0f, 0.5f);
        // The one-second breeze plays twice; the modulo is seamless because the loop is.
        for (size_t i = 0; i < n; ++i) v[i] = 0.15f * air[i % air.size()];
    }
    // Start, pitch, pitch change over the chirp (negative falls) and length. The last one ends at
    // 1.9 s, so none is cut by the two-second seam.
    const struct { float at, hz, sweep, len; } chirps[] = {
        {0.10f, 3600.0f, 900.0f, 0.09f}, {0.24f, 3900.0f, 700.0f, 0.07f}, {0.33f, 4100.0f, 600.0f, 0.06f},
        {0.90f, 2900.0f, -500.0f, 0.14f}, {1.35f, 4400.0f, 1200.0f, 0.05f}, {1.43f, 4500.0f, 1100.0f, 0.05f},
        {1.51f, 4600.0f, 1000.0f, 0.05f}, {1.80f, 3100.0f, 400.0f, 0.1f},
    };
    for (const auto& c : chirps) {
        double phase = 0;
        for (size_t i = samplesFor(c.at); i < std::min(n, samplesFor(c.at + c.len)); ++i) {
            const float u = (float(i) / kRate - c.at) / c.len;
            phase += double(kTwoPi) * (c.hz + c.sweep * u) / kRate;
            // Squared below, this is zero at both ends of the chirp, so it needs no separate fade.
            const float env = std::sin(3.14159265f * u);
            v[i] += 0.4f * env * env * std::sin(float(phase));
        }
    }
    normalise(v, 0.4f);
    return v;
}

std::vector<float> townHum() {
    // Distant traffic: a low wash of tyres and engines that swells now and then.
    const size_t n = samplesFor(2.0f * kLoopSeconds);
    std::vector<float> lowWash = loopNoise(79, Kind::LowPass, 350.0f, 0.6f);
    std::vector<float> hiss = loopNoise(83, Kind::BandPass, 1500.0f, 0.6f);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float swell = 0.75f + 0.25f * std::sin(kTwoPi * 0.5f * t);  // one swell a loop
        // Stepping by seven plays the hiss seven times as fast and so higher. It goes round 14
        // whole times in two seconds, so it too ends at its own seam.
        v[i] = swell * (lowWash[i % lowWash.size()] + 0.3f * hiss[(i * 7) % hiss.size()]);
    }
    normalise(v, 0.4f);
    return v;
}

}  // namespace engine::synth
