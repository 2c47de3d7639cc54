#pragma once
// The game's random numbers: one seeded generator, so headless runs can be repeated.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void seed(uint32_t s) { gen().seed(s); }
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
