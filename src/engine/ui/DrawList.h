#pragma once
// What the UI toolkit hands the renderer each frame: textured, coloured triangles in window
// pixels (origin top-left, y down), in draw order, plus the CPU images they sample.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {

// The sampled texel is multiplied by the vertex colour. Colours and images are straight alpha;
// the renderer premultiplies them itself.
struct UiVertex {
    float x, y;  // window pixels
    float u, v;  // images: v = 0 is the first (top) row; render textures: v = 1 is the top
    uint8_t r, g, b, a;
};

// An RGBA8 image the renderer uploads once per version change. Texture 0 is plain white.
struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
    uint32_t version = 1;       // bump after changing the pixels
    // A solid white texel, when the image has one (a font atlas does): plain shapes next to
    // text are drawn with the text's image through it, in one command with the text.
    bool hasWhite = false;
    float whiteU = 0.0f, whiteV = 0.0f;
};

struct DrawCommand {
    const UiImage* image = nullptr;  // nullptr: untextured (white)
    // A render target's colour texture instead of an image (GPS map, rear view); 0: none.
    uint32_t renderTexture = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;  // the command's shapes use the vertices from here on
    // Scissor rectangle in pixels; width 0 means none.
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

struct DrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;
    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace engine::ui
