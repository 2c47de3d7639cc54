#include "scenes/hud/DashboardArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace scenes::hud {
namespace {

using engine::ui::Color;
using engine::ui::UiImage;

// Fills an image pixel by pixel from a shader that gets the pixel centre in -1..1 (y down)
// and one pixel's size in that space, for edge smoothing.
std::shared_ptr<UiImage> paint(int w, int h, const std::function<Color(float x, float y, float px)>& shade) {
    auto img = std::make_shared<UiImage>();
    img->width = w;
    img->height = h;
    img->rgba.resize(size_t(w) * size_t(h) * 4);
    const float px = 2.0f / float(std::min(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = glm::clamp(shade((float(x) + 0.5f) / float(w) * 2.0f - 1.0f,
                                             (float(y) + 0.5f) / float(h) * 2.0f - 1.0f, px),
                                       Color(0.0f), Color(1.0f));
            uint8_t* p = &img->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(c[k] * 255.0f));
        }
    return img;
}

// 1 inside a signed distance below 0, 0 outside, smoothed over about one pixel.
float inside(float signedDistance, float px) { return std::clamp(0.5f - signedDistance / px, 0.0f, 1.0f); }

}  // namespace

std::shared_ptr<UiImage> dialFace(int size) {
    return paint(size, size, [](float x, float y, float px) {
        const float r = std::hypot(x, y);
        const float alpha = inside(r - 1.0f, px);
        // Bezel: a light band at the rim, darker just inside it; the face shades towards
        // the centre like a recessed gauge.
        const float bezel = inside(r - 1.0f, px) - inside(r - 0.93f, px);
        const float face = 0.07f + 0.05f * (1.0f - r) + 0.03f * (-y);
        const float shade = face * (1.0f - bezel) + bezel * (0.55f + 0.25f * (-y));
        return Color(shade, shade, shade * 1.08f, alpha);
    });
}

std::shared_ptr<UiImage> dialRing(int size, float thickness) {
    return paint(size, size, [thickness](float x, float y, float px) {
        const float r = std::hypot(x, y);
        return Color(1.0f, 1.0f, 1.0f, inside(r - 1.0f, px) - inside(r - (1.0f - thickness), px));
    });
}

std::shared_ptr<UiImage> needleShape(int width, int height) {
    return paint(width, height, [](float x, float y, float) {
        // y = 1 is the bottom (pivot end), y = -1 the tip. Half-width shrinks towards the tip.
        const float t = (y + 1.0f) * 0.5f;  // 0 tip .. 1 bottom
        const float halfWidth = 0.25f + 0.75f * t;
        const float edge = std::fabs(x) - halfWidth;
        return Color(1.0f, 1.0f, 1.0f, std::clamp(0.5f - edge * float(8), 0.0f, 1.0f));
    });
}

std::shared_ptr<UiImage> disc(int size) {
    return paint(size, size, [](float x, float y, float px) {
        return Color(1.0f, 1.0f, 1.0f, inside(std::hypot(x, y) - 1.0f, px));
    });
}

}  // namespace scenes::hud
