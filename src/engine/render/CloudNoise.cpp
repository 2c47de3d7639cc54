#include "engine/render/CloudNoise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Integer hash -> 0..1; the same lattice point always gets the same value.
float lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFFu) / float(0xFFFFFF);
}

// Smoothly interpolated noise on a lattice of `period` cells a side that wraps around, so
// the texture tiles.
float valueNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int ix, int iy) { return lattice(((ix % period) + period) % period, ((iy % period) + period) % period, seed); };
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Octaves of doubling frequency and halving weight, scaled back to 0..1.
float fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(u * float(period), v * float(period), period, seed + uint32_t(o)) * weight;
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    return sum / total;
}

uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<uint8_t> makeCloudNoise(int size) {
    size = std::max(size, 16);
    const size_t n = size_t(size) * size_t(size);
    std::vector<float> broad(n), detail(n);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            broad[size_t(y) * size_t(size) + size_t(x)] = fbm(u, v, 4, 5, 11u);
            detail[size_t(y) * size_t(size) + size_t(x)] = fbm(u, v, 8, 4, 57u);
        }
    // Summed octaves bunch up around one half; stretched to the full range, the sky
    // shader's coverage threshold means the same on any size.
    auto stretch = [](std::vector<float>& c) {
        const auto [lo, hi] = std::minmax_element(c.begin(), c.end());
        const float a = *lo, span = std::max(*hi - *lo, 1e-6f);
        for (float& v : c) v = (v - a) / span;
    };
    stretch(broad);
    stretch(detail);
    std::vector<uint8_t> rgba(n * 4);
    for (size_t i = 0; i < n; ++i) {
        rgba[i * 4 + 0] = toByte(broad[i]);
        rgba[i * 4 + 1] = toByte(detail[i]);
        rgba[i * 4 + 2] = 0;
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

}  // namespace engine
