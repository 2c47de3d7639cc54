#pragma once
// The sky's cloud texture, made at start-up instead of shipped: tiling value-noise fBm in
// two channels (red: broad cloud shapes, green: finer detail), so two lookups at
// different scales give clouds that never show a seam or an obvious repeat.
#include <cstdint>
#include <vector>

namespace engine {

// `size` x `size` RGBA8 texels (size a power of two from 16 up); blue 0, alpha 255.
std::vector<uint8_t> makeCloudNoise(int size);

}  // namespace engine
