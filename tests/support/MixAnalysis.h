#pragma once
// Measures the mixer's rendered output the way an ear would: the level of a stretch and
// the fundamental frequency of a tone in it (the first strong period of a normalised
// difference function, so a note rich in harmonics reads as its fundamental).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace test_support {

// Left channel of an interleaved stereo capture, samples [from, from + count).
inline std::vector<float> leftChannel(const std::vector<float>& stereo, size_t from, size_t count) {
    std::vector<float> out;
    for (size_t i = from; i < from + count && 2 * i < stereo.size(); ++i) out.push_back(stereo[2 * i]);
    return out;
}

inline float rms(const std::vector<float>& v) {
    double s = 0.0;
    for (float x : v) s += double(x) * x;
    return v.empty() ? 0.0f : float(std::sqrt(s / double(v.size())));
}

// The amplitude of the `hz` component of a stretch (Hann-windowed, one DFT bin).
inline float magnitudeAt(const std::vector<float>& x, float hz, int rate = 44100) {
    const double w = 2.0 * 3.14159265358979 * double(hz) / double(rate);
    double re = 0.0, im = 0.0;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * double(i) / double(n));
        re += hann * x[i] * std::cos(w * double(i));
        im -= hann * x[i] * std::sin(w * double(i));
    }
    return n ? float(2.0 * std::sqrt(re * re + im * im) / (0.5 * double(n))) : 0.0f;
}

// The fundamental in Hz between lo and hi, or 0 when the stretch holds no clear tone.
inline float fundamentalHz(const std::vector<float>& x, float lo = 18.0f, float hi = 600.0f, int rate = 44100,
                           float threshold = 0.25f) {
    const size_t minLag = size_t(float(rate) / hi), maxLag = size_t(float(rate) / lo);
    if (x.size() < maxLag + maxLag / 2) return 0.0f;  // at least half a period of overlap
    const size_t w = x.size() - maxLag;
    std::vector<double> d(maxLag + 1, 0.0);
    for (size_t lag = 1; lag <= maxLag; ++lag) {
        double s = 0.0;
        for (size_t i = 0; i < w; ++i) {
            const double e = double(x[i]) - double(x[i + lag]);
            s += e * e;
        }
        d[lag] = s;
    }
    // Cumulative-mean normalised: 1 on average, near 0 at a period.
    std::vector<double> n(maxLag + 1, 1.0);
    double run = 0.0;
    for (size_t lag = 1; lag <= maxLag; ++lag) {
        run += d[lag];
        n[lag] = run > 0.0 ? d[lag] * double(lag) / run : 1.0;
    }
    size_t best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        if (n[lag] < threshold) {
            while (lag + 1 <= maxLag && n[lag + 1] < n[lag]) ++lag;  // down to the dip's floor
            best = lag;
            break;
        }
    }
    if (best == 0) {
        best = size_t(std::min_element(n.begin() + long(minLag), n.end()) - n.begin());
        if (n[best] > 0.5) return 0.0f;
    }
    // A parabola through the dip for a fraction of a sample.
    double shift = 0.0;
    if (best > minLag && best < maxLag) {
        const double a = n[best - 1], b = n[best], c = n[best + 1];
        const double den = a - 2.0 * b + c;
        if (den > 0.0) shift = 0.5 * (a - c) / den;
    }
    return float(rate) / float(double(best) + shift);
}

}  // namespace test_support
