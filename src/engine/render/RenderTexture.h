#pragma once
// An off-screen colour + depth target a camera renders into (rear-view mirror, GPS map).
// The GL objects are made by the render module on first use, so headless runs hold only
// the size; `textureId()` is what a UI DrawCommand::renderTexture shows (0 until drawn).
// The module also deletes those objects, so this class never calls GL itself.
#include <cstdint>

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // New size; the GL objects are rebuilt on the next draw.
    void setSize(int width, int height);

    uint32_t textureId() const { return colour_; }

    // Render-module side.
    uint32_t framebuffer() const { return fbo_; }
    bool needsBuild() const { return fbo_ == 0 || built_ != revision_; }
    void setGpu(uint32_t fbo, uint32_t colour, uint32_t depth);
    uint32_t depthBuffer() const { return depth_; }
    // Forgets the GL names; the render module owns and deletes them.
    void dropGpu();
    // The frame a material or UI image last showed it; stale while its camera skips it.
    uint64_t shownFrame() const { return shownFrame_; }
    void markShown(uint64_t frame) { shownFrame_ = frame; }
    // The frame a camera last drew into it (0: never).
    uint64_t drawnFrame() const { return drawnFrame_; }
    void markDrawn(uint64_t frame) { drawnFrame_ = frame; }
    bool stale() const { return stale_; }
    void setStale(bool stale) { stale_ = stale; }

private:
    int width_;
    int height_;
    uint32_t fbo_ = 0, colour_ = 0, depth_ = 0;
    uint32_t revision_ = 1, built_ = 0;
    uint64_t shownFrame_ = 0;
    uint64_t drawnFrame_ = 0;
    bool stale_ = false;
};

}  // namespace engine
