#include "engine/audio/ClipSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine::synth {
namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr float kTwoPi = 6.28318530718f;

size_t samplesFor(float seconds) { return size_t(seconds * kRate + 0.5f); }

// White noise from a fixed seed: the same clip every run.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// The usual second-order filters (peak gain 1 for the band-pass).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    enum class Kind { LowPass, HighPass, BandPass };
    void set(Kind kind, float freq, float q) {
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
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
using Kind = Biquad::Kind;

float decay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }

void normalise(std::vector<float>& v, float peak) {
    float m = 0;
    for (float s : v) m = std::max(m, std::abs(s));
    if (m > 0)
        for (float& s : v) s *= peak / m;
}

// Raised-cosine fades at both ends, so a one-shot starts and stops at zero.
void fadeEdges(std::vector<float>& v, float inSeconds, float outSeconds) {
    const size_t in = std::min(v.size(), samplesFor(inSeconds)), out = std::min(v.size(), samplesFor(outSeconds));
    for (size_t i = 0; i < in; ++i) v[i] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(in));
    for (size_t i = 0; i < out; ++i) v[v.size() - 1 - i] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(out));
}

// Folds the tail past `loopLength` over the head, so the last sample runs on into the first.
// Equal-power for noise (uncorrelated), linear for signals that already repeat.
std::vector<float> seamless(std::vector<float> raw, size_t loopLength, bool equalPower) {
    const size_t x = raw.size() - loopLength;
    for (size_t i = 0; i < x; ++i) {
        const float w = float(i) / float(x);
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
constexpr float kFoldSeconds = 0.15f;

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
    for (float& p : phase) p = (phases.next() + 1.0f) * 3.14159265f;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        float s = 0.6f * std::sin(kTwoPi * 0.5f * f0 * t);  // 25 Hz: 25 whole cycles a loop
        for (int k = 1; k <= 24; ++k) {
            const float a = (k % 2 == 0 ? 1.3f : 0.8f) / std::pow(float(k), 0.9f);
            s += a * std::sin(kTwoPi * f0 * float(k) * t + phase[k - 1]);
        }
        tone[i] = s;
    }
    std::vector<float> intake = loopNoise(11, Kind::LowPass, 700.0f, 0.8f);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float pulse = std::pow(0.5f + 0.5f * std::sin(kTwoPi * f0 * t), 4.0f);
        tone[i] += intake[i] * 6.0f * (0.3f + pulse);
    }
    normalise(tone, 1.0f);
    for (float& s : tone) s = std::tanh(1.6f * s);  // a little grit
    normalise(tone, 0.7f);
    return tone;
}

std::vector<float> horn() {
    // Two buzzy tones a major third apart, through the horn's resonance.
    const size_t n = samplesFor(kLoopSeconds);
    std::vector<float> v(n);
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
    fadeEdges(v, 0.0003f, 0.004f);
    normalise(v, 0.6f);
    return v;
}

std::vector<float> cash() {
    // The drawer's clunk, then the bell's "ka-ching": two inharmonic strikes.
    std::vector<float> v(samplesFor(1.1f));
    Noise noise(5);
    Biquad thud = Biquad::make(Kind::BandPass, 300.0f, 1.0f);
    const float ratios[5] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    const float amps[5] = {1.0f, 0.4f, 0.5f, 0.25f, 0.15f};
    const float taus[5] = {0.35f, 0.22f, 0.18f, 0.1f, 0.07f};
    const struct { float at, freq, gain; } strikes[2] = {{0.07f, 2100.0f, 0.6f}, {0.17f, 2640.0f, 1.0f}};
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        float s = 1.5f * thud.process(noise.next()) * decay(t, 0.03f) + 0.5f * std::sin(kTwoPi * 90.0f * t) * decay(t, 0.05f);
        for (auto& st : strikes) {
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
        s += 2.0f * x * (decay(t, 0.012f) + 0.6f * decay(t - 0.06f, 0.01f));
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
        at += 0.04f - 0.002f * float(k);
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float x = noise.next();
        float env = 0;
        float ring = 0;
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
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float f = 2200.0f + 18.0f * std::sin(kTwoPi * 7.0f * t);  // whole-hertz tone and vibrato: periodic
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
    normalise(v, 1.0f);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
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
        if (i % 32 == 0) {
            const float u = t < peakAt ? t / peakAt : 1.0f - (t - peakAt) / (0.9f - peakAt);
            band.set(Kind::BandPass, 300.0f + 2200.0f * u * u, 1.2f);
        }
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
        phase += double(kTwoPi) * (45.0f + 60.0f * decay(t, 0.02f)) / kRate;  // the thump drops in pitch
        v[i] = std::sin(float(phase)) * decay(t, 0.035f) + 1.8f * lp.process(noise.next()) * decay(t, 0.015f);
    }
    fadeEdges(v, 0.0008f, 0.03f);
    normalise(v, 0.8f);
    return v;
}

}  // namespace engine::synth
