#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"

namespace engine {

RenderModule::RenderModule(Window& window) : window_(window), renderer_(std::make_unique<Renderer>()) {
    if (!renderer_->init()) {
        log::error("render", "the renderer could not start; frames stay blank");
        renderer_->release();
        renderer_.reset();
    }
    // About a quarter of a busy town view's triangles: fewer, larger parts measured best.
    if (renderer_ && window.softwareRasteriser()) renderer_->flushTriangles = 20000;
}

RenderModule::~RenderModule() { shutdown(); }

void RenderModule::render(Scene& scene) {
    if (!renderer_) return;
    const int w = window_.width(), h = window_.height();
    if (w <= 0 || h <= 0) return;  // minimised
    if (framePending_) {
        framePending_ = false;
        window_.swap();
    }
    renderer_->drawScene(scene, w, h);
    uiLists_.clear();
    if (ui_) ui_(scene, uiLists_);
    renderer_->drawUi(uiLists_, w, h);
    // Asking for errors makes a threaded driver finish all queued work first, so it is done
    // twice a second (errors wait in the driver until asked for) and at the end.
    if (++framesSinceErrorCheck_ >= ErrorCheckFrames) {
        framesSinceErrorCheck_ = 0;
        renderer_->checkErrors();
    }
    for (const std::string& path : ScreenCapture::take()) capture(path);
}

void RenderModule::finishFrame() {
    if (!renderer_ || !window_.softwareRasteriser()) {
        window_.swap();
        return;
    }
    renderer_->flush();
    framePending_ = true;
}

bool RenderModule::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = window_.width();
    height = window_.height();
    if (!renderer_) return false;
    renderer_->checkErrors();  // reading clears the driver's errors; report them first
    return renderer_->readPixels(width, height, rgba);
}

bool RenderModule::capture(const std::string& path) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!readPixels(pixels, w, h)) return false;
    if (!ScreenCapture::savePng(path, w, h, pixels)) return false;
    log::info("render", "saved " + std::to_string(w) + "x" + std::to_string(h) + " frame to '" + path + "'");
    return true;
}

void RenderModule::shutdown() {
    if (!renderer_) return;
    renderer_->checkErrors();
    renderer_->release();
    renderer_.reset();
}

const RenderModule::Stats& RenderModule::stats() const {
    static const Stats none{};
    return renderer_ ? renderer_->stats : none;
}

}  // namespace engine
