#include "scenes/MapPictures.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

using engine::ui::Color;
using engine::ui::UiImage;
using Vec3 = glm::vec3;

Vec3 rgb(int r, int g, int b) { return Vec3(float(r), float(g), float(b)) / 255.0f; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// A cheap repeatable hash in 0..1, for windows and scattered detail.
float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

template <class Fn>
std::shared_ptr<UiImage> paint(int w, int h, Fn&& shade) {
    auto img = std::make_shared<UiImage>();
    img->width = w;
    img->height = h;
    img->rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Shaders work in a 480 x 270 frame whatever the pixel size.
            float u = (float(x) + 0.5f) / float(w) * 480.0f, v = (float(y) + 0.5f) / float(h) * 270.0f;
            Color c = shade(u, v);
            uint8_t* p = &img->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
        }
    return img;
}

Vec3 sky(float v, Vec3 top, Vec3 horizon, float horizonY) { return mix(top, horizon, v / horizonY); }

// Evening skyline below a snow-capped mountain, a road along the front.
Color mountainCity(float u, float v) {
    Vec3 c = sky(v, rgb(38, 62, 120), rgb(250, 170, 110), 170.0f);
    // Sun glow.
    float d = std::hypot(u - 360.0f, v - 120.0f);
    c = mix(c, rgb(255, 220, 150), smoothstep(60.0f, 0.0f, d) * 0.8f);
    // Mountain ridge: two peaks.
    float ridge = std::min(40.0f + std::abs(u - 150.0f) * 0.75f, 70.0f + std::abs(u - 330.0f) * 0.6f);
    ridge += 6.0f * std::sin(u * 0.09f);
    if (v > ridge) {
        c = mix(rgb(70, 80, 110), rgb(95, 100, 125), (v - ridge) / 120.0f);
        if (v < ridge + 18.0f - std::abs(std::sin(u * 0.2f)) * 8.0f && ridge < 75.0f) c = rgb(235, 240, 250);
    }
    // Buildings: blocks of varying height with lit windows.
    int block = int(u / 26.0f);
    float top = 120.0f + hash(block, 7) * 70.0f;
    if (v > top && v < 230.0f) {
        Vec3 wall = mix(rgb(40, 44, 62), rgb(58, 62, 84), hash(block, 3));
        float lu = std::fmod(u, 26.0f), lv = v - top;
        bool gap = lu < 3.0f;
        bool window = !gap && std::fmod(lu, 7.0f) > 3.0f && std::fmod(lv, 10.0f) > 5.0f && lv > 6.0f;
        c = gap ? rgb(30, 32, 45) : wall;
        if (window && hash(int(u / 7.0f), int(v / 10.0f)) > 0.45f) c = rgb(255, 214, 120);
    }
    // Road with a dashed centre line.
    if (v >= 230.0f) {
        c = rgb(52, 54, 60);
        if (v > 248.0f && v < 252.0f && std::fmod(u, 40.0f) < 22.0f) c = rgb(240, 230, 200);
        if (v < 234.0f) c = rgb(150, 150, 150);
    }
    return Color(c, 1.0f);
}

// Rolling green hills, small houses with red roofs, a winding lane.
Color hillTown(float u, float v) {
    Vec3 c = sky(v, rgb(90, 160, 230), rgb(200, 230, 250), 150.0f);
    float far = 120.0f + 18.0f * std::sin(u * 0.018f + 1.0f);
    float near = 165.0f + 30.0f * std::sin(u * 0.012f + 2.5f) + 8.0f * std::sin(u * 0.05f);
    if (v > far) c = mix(rgb(110, 160, 100), rgb(90, 140, 85), (v - far) / 60.0f);
    // Houses on the far hill.
    int lot = int(u / 34.0f);
    float hx = std::fmod(u, 34.0f);
    float base = 120.0f + 18.0f * std::sin((float(lot) * 34.0f + 17.0f) * 0.018f + 1.0f) + 4.0f;
    if (hash(lot, 11) > 0.35f && hx > 8.0f && hx < 26.0f) {
        float roof = base - 16.0f - (9.0f - std::abs(hx - 17.0f));
        if (v > base - 16.0f && v < base) c = rgb(235, 225, 205);
        else if (v > roof && v <= base - 16.0f) c = rgb(190, 70, 55);
    }
    if (v > near) c = mix(rgb(95, 170, 80), rgb(60, 120, 55), (v - near) / 100.0f);
    // A lane winding down the near hill.
    float laneX = 240.0f + 90.0f * std::sin(v * 0.035f);
    float half = 4.0f + (v - near) * 0.18f;
    if (v > near + 4.0f && std::abs(u - laneX) < half) c = rgb(85, 85, 90);
    return Color(c, 1.0f);
}

// Town blocks wrapped by a fast ring road, from above.
Color loopTown(float u, float v) {
    Vec3 c = rgb(96, 150, 84);
    float dx = (u - 240.0f) / 200.0f, dy = (v - 135.0f) / 105.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    if (r < 0.86f) {
        // Blocks between streets.
        bool street = std::fmod(u + 4.0f, 48.0f) < 8.0f || std::fmod(v + 4.0f, 40.0f) < 8.0f;
        c = street ? rgb(80, 82, 88) : mix(rgb(170, 160, 150), rgb(120, 125, 140), hash(int(u / 48.0f), int(v / 40.0f)));
        if (!street && hash(int(u / 12.0f), int(v / 10.0f)) > 0.8f) c = rgb(70, 120, 65);
    }
    if (r > 0.88f && r < 1.05f) {
        c = rgb(62, 64, 70);
        if (std::abs(r - 0.965f) < 0.008f) {
            // A whole number of dashes round the loop, so there is no seam.
            float turn = (std::atan2(dy, dx) + 3.14159265f) / 6.2831853f;
            if (std::fmod(turn * 56.0f, 1.0f) < 0.55f) c = rgb(245, 240, 220);
        }
    }
    if ((r > 0.86f && r <= 0.88f) || (r >= 1.05f && r < 1.07f)) c = rgb(200, 200, 200);
    return Color(c, 1.0f);
}

// A circuit: rounded oval with red-and-white kerbs, pit straight and grandstands.
Color raceTrack(float u, float v) {
    Vec3 c = rgb(80, 140, 70);
    if (std::fmod(u + v, 30.0f) < 15.0f) c = rgb(86, 148, 76);  // mown stripes
    // Rounded rectangle distance.
    float qx = std::abs(u - 240.0f) - 130.0f, qy = std::abs(v - 140.0f) - 40.0f;
    float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
    float d = out - 60.0f;  // signed distance to the track's centre line
    if (std::abs(d) < 16.0f) c = rgb(58, 60, 66);
    if (std::abs(d) >= 16.0f && std::abs(d) < 20.0f) {
        // Diagonal bands read as kerb blocks on every side of the loop.
        c = std::fmod(u + v, 10.0f) < 5.0f ? rgb(220, 40, 40) : rgb(245, 245, 245);
    }
    // Start line on the pit straight (bottom).
    if (v > 224.0f && v < 256.0f && u > 300.0f && u < 306.0f) c = ((int(v / 4.0f) + int(u / 3.0f)) % 2) ? rgb(0, 0, 0) : rgb(255, 255, 255);
    // Grandstands along the bottom edge.
    if (v > 258.0f && u > 150.0f && u < 330.0f) c = (int(u / 6.0f) % 2) ? rgb(60, 90, 160) : rgb(200, 200, 210);
    return Color(c, 1.0f);
}

}  // namespace

std::shared_ptr<UiImage> mapPicture(int map, int width, int height) {
    switch (map) {
    case 0: return paint(width, height, mountainCity);
    case 1: return paint(width, height, hillTown);
    case 2: return paint(width, height, loopTown);
    case 3: return paint(width, height, raceTrack);
    default:
        return paint(width, height, [](float u, float v) {
            Vec3 c = mix(rgb(40, 44, 70), rgb(20, 22, 34), std::hypot(u - 240.0f, v - 135.0f) / 260.0f);
            return Color(c, 1.0f);
        });
    }
}

std::shared_ptr<UiImage> gradientPicture(Color from, Color to, bool vertical, int size) {
    auto img = std::make_shared<UiImage>();
    img->width = vertical ? 1 : size;
    img->height = vertical ? size : 1;
    img->rgba.resize(size_t(size) * 4);
    for (int i = 0; i < size; ++i) {
        Color c = from + (to - from) * (float(i) / float(size - 1));
        for (int k = 0; k < 4; ++k) img->rgba[size_t(i) * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    }
    return img;
}

std::shared_ptr<UiImage> discPicture(int size) {
    auto img = std::make_shared<UiImage>();
    img->width = img->height = size;
    img->rgba.resize(size_t(size) * size_t(size) * 4);
    float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
            float a = std::clamp(r - d, 0.0f, 1.0f);  // one-pixel soft edge
            uint8_t* p = &img->rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    return img;
}

}  // namespace scenes
