#pragma once
// The game's random numbers: one seeded generator, so headless runs can be repeated, and
// side streams for subsystems whose many draws must not shift everyone else's (the
// pedestrians' do not change where the traffic goes). seed() seeds them all.
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(uint32_t s) : g_(s) {}
    void seed(uint32_t s) { g_.seed(s); }
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(g_);
    }
    float range(float a, float b) {
        if (b <= a) return a;
        return std::uniform_real_distribution<float>(a, b)(g_);
    }

private:
    std::mt19937 g_;
};

class Random {
public:
    enum class Side { Pedestrians = 0, Count };

    static void seed(uint32_t s) {
        gen().seed(s);
        for (int k = 0; k < int(Side::Count); ++k) side(Side(k)).seed(s ^ (0x9e3779b9u * uint32_t(k + 1)));
    }
    static RandomStream& side(Side which) {
        static RandomStream streams[int(Side::Count)] = {RandomStream(0x5eed0001u)};
        return streams[int(which)];
    }
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen());
    }
    // Float in [a, b].
    static float range(float a, float b) {
        if (b <= a) return a;
        return std::uniform_real_distribution<float>(a, b)(gen());
    }
    static float value() { return range(0.0f, 1.0f); }

private:
    static std::mt19937& gen() {
        static std::mt19937 g(20261223u);
        return g;
    }
};

}  // namespace engine
