#include "scenes/hud/HudIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace scenes::hud {
namespace {

using Coverage = std::function<float(float x, float y)>;  // 0..1 for a point in -1..1 space

// Renders a shape given as coverage over the square -1..1, 4x4 samples per pixel.
std::shared_ptr<engine::ui::UiImage> render(int size, engine::ui::Color colour, const Coverage& shape) {
    auto img = std::make_shared<engine::ui::UiImage>();
    img->width = size;
    img->height = size;
    img->rgba.assign(size_t(size) * size_t(size) * 4, 0);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float sum = 0.0f;
            for (int s = 0; s < 16; ++s) {
                const float x = (float(px) + (float(s % 4) + 0.5f) / 4.0f) / float(size) * 2.0f - 1.0f;
                const float y = (float(py) + (float(s / 4) + 0.5f) / 4.0f) / float(size) * 2.0f - 1.0f;
                sum += std::clamp(shape(x, y), 0.0f, 1.0f);
            }
            uint8_t* p = &img->rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
            p[0] = uint8_t(colour.r * 255.0f);
            p[1] = uint8_t(colour.g * 255.0f);
            p[2] = uint8_t(colour.b * 255.0f);
            p[3] = uint8_t(colour.a * 255.0f * sum / 16.0f);
        }
    return img;
}

// Distance from a point to the segment a-b.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The lamp body shared by the headlight icons: a rounded "D" facing right.
bool lamp(float x, float y) {
    const float cx = -0.25f;
    if (x < cx - 0.15f || x > cx + 0.35f) return false;
    if (x <= cx) return std::fabs(y) < 0.4f;
    return std::hypot(x - cx, y) < 0.4f;
}

}  // namespace

std::shared_ptr<engine::ui::UiImage> markerDotIcon(int size) {
    auto img = render(size, {1.0f, 1.0f, 1.0f, 1.0f}, [](float x, float y) { return std::hypot(x, y) < 0.72f ? 1.0f : 0.0f; });
    // The rim darkens what the disc leaves: the dot reads on a light map and a dark one.
    auto rim = render(size, {0.08f, 0.08f, 0.08f, 1.0f}, [](float x, float y) { return std::hypot(x, y) < 0.98f ? 1.0f : 0.0f; });
    for (size_t i = 0; i < img->rgba.size(); i += 4)
        if (img->rgba[i + 3] < rim->rgba[i + 3]) {
            const float a = float(img->rgba[i + 3]) / 255.0f;
            for (int c = 0; c < 3; ++c) img->rgba[i + c] = uint8_t(float(img->rgba[i + c]) * a + float(rim->rgba[i + c]) * (1.0f - a));
            img->rgba[i + 3] = rim->rgba[i + 3];
        }
    return img;
}

std::shared_ptr<engine::ui::UiImage> steeringWheelIcon(int size) {
    return render(size, {1.0f, 1.0f, 1.0f, 1.0f}, [](float x, float y) {
        const float r = std::hypot(x, y);
        if (r > 0.78f && r < 0.96f) return 1.0f;  // rim
        if (r < 0.2f) return 1.0f;                // hub
        if (r > 0.8f) return 0.0f;
        // Spokes to the left, the right and down (y grows downwards in the image).
        const float w = 0.09f;
        if (segment(x, y, 0, 0, -0.8f, 0.05f) < w || segment(x, y, 0, 0, 0.8f, 0.05f) < w ||
            segment(x, y, 0, 0, 0, 0.8f) < w)
            return 1.0f;
        return 0.0f;
    });
}

std::vector<std::shared_ptr<engine::ui::UiImage>> headlightIcons(int size) {
    std::vector<std::shared_ptr<engine::ui::UiImage>> icons;
    icons.push_back(render(size, {0.55f, 0.55f, 0.55f, 1.0f}, [](float x, float y) { return lamp(x, y) ? 1.0f : 0.0f; }));
    icons.push_back(render(size, {0.3f, 1.0f, 0.4f, 1.0f}, [](float x, float y) {
        if (lamp(x, y)) return 1.0f;
        for (float ry : {-0.3f, 0.0f, 0.3f})
            if (segment(x, y, 0.25f, ry, 0.55f, ry) < 0.06f) return 1.0f;
        return 0.0f;
    }));
    icons.push_back(render(size, {0.3f, 0.7f, 1.0f, 1.0f}, [](float x, float y) {
        if (lamp(x, y)) return 1.0f;
        for (float ry : {-0.3f, 0.0f, 0.3f})
            if (segment(x, y, 0.25f, ry, 0.6f, ry + 0.25f) < 0.06f) return 1.0f;
        return 0.0f;
    }));
    return icons;
}

}  // namespace scenes::hud
