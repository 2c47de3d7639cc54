/*
 * Queues file paths behind a mutex and moves RGBA8 pixels between memory and image files. The
 * queue stores paths only, so whoever empties it with take() must supply the pixels for savePng().
 * Pixels read bottom row first need flipRows() before they are saved.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
// Static, so a tool that brings its own copy of the decoder still links.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {

namespace {
std::mutex gMutex;
std::vector<std::string> gRequests;
}  // namespace

void ScreenCapture::request(std::string path) {
    std::lock_guard lock(gMutex);
    gRequests.push_back(std::move(path));
}

bool ScreenCapture::pending() {
    std::lock_guard lock(gMutex);
    return !gRequests.empty();
}

std::vector<std::string> ScreenCapture::take() {
    std::lock_guard lock(gMutex);
    std::vector<std::string> out;
    // Swapping under the lock hands over the whole batch and empties the queue in one step, so a
    // concurrent request lands either in this batch or the next.
    out.swap(gRequests);
    return out;
}

bool ScreenCapture::savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widened to size_t before multiplying, so large sizes don't overflow int; 1920x1080 needs
    // 8,294,400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        log::warn("render", "capture of " + std::to_string(width) + "x" + std::to_string(height) +
                                " has no pixels; '" + path + "' not written");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        log::error("render", "cannot write the PNG '" + path + "'");
        return false;
    }
    return true;
}

void ScreenCapture::flipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t row = size_t(width) * 4;
    if (rgba.size() < row * size_t(height)) return;
    // Stops at the middle: with height 5, rows 0 and 4 swap, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + long(row * size_t(y)), rgba.begin() + long(row * size_t(y + 1)),
                         rgba.begin() + long(row * size_t(height - 1 - y)));
}

bool ScreenCapture::loadImage(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds, which the size computed below
    // relies on.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        log::warn("render", "cannot read the picture '" + path + "': " + stbi_failure_reason());
        return false;
    }
    rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
}

}  // namespace engine
