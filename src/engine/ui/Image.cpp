#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

Vec2 originDirection(FillOrigin o) {
    switch (o) {
        case FillOrigin::Top: return {0, -1};
        case FillOrigin::Bottom: return {0, 1};
        case FillOrigin::Left: return {-1, 0};
        case FillOrigin::Right: return {1, 0};
    }
    return {0, -1};
}

// Point where the ray from the centre at `angle` (radians, positive = clockwise on a y-down
// screen) from the origin direction meets the unit square's edge.
Vec2 edgePoint(Vec2 dir0, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Vec2 d(dir0.x * c - dir0.y * s, dir0.x * s + dir0.y * c);
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d / m * 0.5f;
}

}  // namespace

std::vector<Vec2> Image::fillPolygon(FillMethod method, FillOrigin origin, bool clockwise, float amount) {
    amount = math::clamp01(amount);
    if (amount <= 0.0f) return {};
    switch (method) {
        case FillMethod::None: return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        case FillMethod::Horizontal:
            if (origin == FillOrigin::Right) return {{1 - amount, 0}, {1, 0}, {1, 1}, {1 - amount, 1}};
            return {{0, 0}, {amount, 0}, {amount, 1}, {0, 1}};
        case FillMethod::Vertical:
            if (origin == FillOrigin::Top) return {{0, 0}, {1, 0}, {1, amount}, {0, amount}};
            return {{0, 1 - amount}, {1, 1 - amount}, {1, 1}, {0, 1}};
        case FillMethod::Radial360: {
            // Sweep from the middle of the origin edge; the square's corners lie at 45, 135,
            // 225 and 315 degrees of the sweep, so those are the only extra points needed.
            const float total = amount * 2.0f * 3.14159265f;
            const float sign = clockwise ? 1.0f : -1.0f;
            const Vec2 dir0 = originDirection(origin);
            std::vector<Vec2> pts{Vec2(0.5f)};
            pts.push_back(edgePoint(dir0, 0.0f));
            for (float deg : {45.0f, 135.0f, 225.0f, 315.0f}) {
                float a = deg * math::Deg2Rad;
                if (a >= total) break;
                pts.push_back(edgePoint(dir0, sign * a));
            }
            pts.push_back(edgePoint(dir0, sign * total));
            return pts;
        }
    }
    return {};
}

void Image::populate(UiMesh& mesh, float groupAlpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = drawColor(groupAlpha);
    if (c.a <= 0.0f) return;
    UiTexture tex;
    // Render targets come from GL with row 0 at the bottom, so their v runs upwards.
    bool flipV = false;
    if (renderTexture) {
        tex.renderTexture = renderTexture;
        flipV = true;
    } else if (image && image->width > 0 && image->height > 0) {
        tex.image = image.get();
    }
    const Rect& r = rt->rect();
    std::vector<Vec2> n = fillPolygon(fillMethod, fillOrigin, fillClockwise, fillMethod == FillMethod::None ? 1.0f : fillAmount_);
    if (n.size() < 3) return;
    std::vector<Vec2> pos(n.size()), uv(n.size());
    for (size_t i = 0; i < n.size(); ++i) {
        pos[i] = rt->localToScreen({r.x + n[i].x * r.w, r.y + n[i].y * r.h});
        float v = uvRect.y + n[i].y * uvRect.h;
        uv[i] = {uvRect.x + n[i].x * uvRect.w, flipV ? 1.0f - v : v};
    }
    if (pos.size() == 4) {
        mesh.quad(pos.data(), uv.data(), c, tex);
    } else {
        mesh.fan(pos, uv, c, tex);
    }
}

}  // namespace engine::ui
