#include "engine/render/ShadowBox.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

ShadowQuality shadowQualityFor(int level) {
    static const ShadowQuality table[] = {
        {0, 0.0f, 1}, {0, 0.0f, 1}, {1024, 40.0f, 1}, {1024, 50.0f, 1}, {2048, 60.0f, 2}, {2048, 70.0f, 3},
    };
    return table[std::clamp(level, 0, 5)];
}

ShadowBox fitShadowBox(const std::array<Vec3, 8>& corners, const Vec3& towardsSun, int mapSize,
                       float reachTowardsSun) {
    ShadowBox b;
    Vec3 centre(0.0f);
    for (const Vec3& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Whole metres: rounding noise in the corners must not change the texel size.
    b.radius = std::max(1.0f, std::ceil(radius));
    const int size = std::max(mapSize, 1);
    b.texel = 2.0f * b.radius / float(size);

    // The light's axes depend on the sun only; the camera moves the box within them.
    const Vec3 dir = glm::normalize(towardsSun);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    b.view = glm::lookAtRH(Vec3(0.0f), -dir, up);
    const Vec3 c = Vec3(b.view * Vec4(centre, 1.0f));
    b.lightMin = glm::floor((Vec2(c) - b.radius) / b.texel) * b.texel;
    const Vec2 lightMax = b.lightMin + 2.0f * b.radius;
    // Light eye space looks down -Z: depth is -z.
    const float nearDepth = -c.z - b.radius - std::max(reachTowardsSun, 0.0f);
    const float farDepth = -c.z + b.radius;
    b.depthRange = farDepth - nearDepth;
    b.projection = glm::orthoRH_NO(b.lightMin.x, lightMax.x, b.lightMin.y, lightMax.y, nearDepth, farDepth);
    b.viewProj = b.projection * b.view;
    return b;
}

std::array<Vec3, 8> viewSliceCorners(const Mat4& inverseViewProj, float nearClip, float farClip, float distance) {
    std::array<Vec3, 8> out{};
    const float span = std::max(farClip - nearClip, 1e-3f);
    // Along each edge of the view the depth changes linearly from the near to the far plane.
    const float t = std::clamp((distance - nearClip) / span, 0.0f, 1.0f);
    int i = 0;
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f}) {
            const Vec4 n = inverseViewProj * Vec4(x, y, -1.0f, 1.0f);
            const Vec4 f = inverseViewProj * Vec4(x, y, 1.0f, 1.0f);
            const Vec3 pn = Vec3(n) / n.w, pf = Vec3(f) / f.w;
            out[size_t(i++)] = pn;
            out[size_t(i++)] = glm::mix(pn, pf, t);
        }
    return out;
}

}  // namespace engine
