#pragma once
// Saving what the window shows as a PNG. Game code asks with request(path); the render
// module writes the file right after the next frame is drawn (headless there is no frame,
// so requests wait and then are dropped with a log line at shutdown).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ScreenCapture {
public:
    static void request(std::string path);
    static bool pending();
    // Render-module side: takes the queued paths.
    static std::vector<std::string> take();

    // Writes RGBA8 pixels (first row at the top) as a PNG; false (logged) on failure.
    static bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    // Reads a PNG (or JPEG) file as RGBA8, first row at the top; false (logged) when the file is
    // missing or not an image.
    static bool loadImage(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);
    // Flips rows in place (GL reads the bottom row first).
    static void flipRows(std::vector<uint8_t>& rgba, int width, int height);
};

}  // namespace engine
