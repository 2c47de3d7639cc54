/*
 * Keeps a render target's size and GL names, and bumps a revision on resize so that the names
 * count as outdated until setGpu.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

void RenderTexture::setSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++revision_;
}

void RenderTexture::setGpu(uint32_t fbo, uint32_t colour, uint32_t depth) {
    fbo_ = fbo;
    colour_ = colour;
    depth_ = depth;
    built_ = revision_;
}

void RenderTexture::dropGpu() {
    fbo_ = colour_ = depth_ = 0;
    built_ = 0;
}

}  // namespace engine
