#pragma once
// An RGBA8 image on the CPU that materials sample. The renderer uploads it once per
// version, so changing the pixels means bumping `version`.
#include <cstdint>
#include <vector>

namespace engine {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, first row at the top
    uint32_t version = 1;
    bool smooth = true;         // linear filtering with mipmaps; false: nearest (pixel art, fonts keep smooth)
    bool repeat = true;         // wrap uvs outside 0..1; false: clamp to the edge

    bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4; }
};

}  // namespace engine
