// Where the sun's shadow map lies: it covers the near part of the view, keeps its size as
// the camera turns, and moves only in whole texels so shadows keep still.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ShadowBox.h"

using namespace engine;

namespace {

const Vec3 TowardsSun = glm::normalize(Vec3(0.4f, 0.8f, -0.3f));
constexpr int MapSize = 1024;

// A 60-degree view of 16:9 from `eye` looking along `dir`, near 0.3 m, far 2000 m.
std::array<Vec3, 8> slice(const Vec3& eye, const Vec3& dir, float distance) {
    const Mat4 viewProj = glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 2000.0f) *
                          glm::lookAtRH(eye, eye + dir, Vec3(0, 1, 0));
    return viewSliceCorners(glm::inverse(viewProj), 0.3f, 2000.0f, distance);
}

}  // namespace

TEST(ShadowBox, HoldsTheNearPartOfTheViewAndNothingFarOff) {
    const Vec3 eye(10, 2, 30), dir = glm::normalize(Vec3(0.3f, -0.1f, 1.0f));
    const auto corners = slice(eye, dir, 50.0f);
    for (const Vec3& c : corners) EXPECT_LT(glm::dot(c - eye, dir), 50.1f);
    const ShadowBox b = fitShadowBox(corners, TowardsSun, MapSize, 100.0f);
    for (const Vec3& c : corners) {
        const Vec4 p = b.viewProj * Vec4(c, 1.0f);
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(p[k]), 1.0f) << "corner " << c.x << "," << c.y << "," << c.z;
    }
    // A caster 80 m up towards the sun is inside; a point 200 m down the view is not.
    const Vec4 high = b.viewProj * Vec4(eye + dir * 20.0f + TowardsSun * 80.0f, 1.0f);
    EXPECT_LE(std::abs(high.z), 1.0f);
    const Vec4 farOff = b.viewProj * Vec4(eye + dir * 200.0f, 1.0f);
    EXPECT_GT(std::max(std::abs(farOff.x), std::abs(farOff.y)), 1.0f);
    EXPECT_FLOAT_EQ(b.texel, 2.0f * b.radius / float(MapSize));
}

TEST(ShadowBox, TurningTheCameraKeepsItsSizeAndMovingItShiftsWholeTexels) {
    const Vec3 eye(3.2f, 1.5f, -7.9f);
    const ShadowBox a = fitShadowBox(slice(eye, {0, 0, 1}, 50.0f), TowardsSun, MapSize, 100.0f);
    for (float yaw : {17.0f, 90.0f, 203.0f}) {
        const float r = glm::radians(yaw);
        const ShadowBox b = fitShadowBox(slice(eye, {std::sin(r), -0.05f, std::cos(r)}, 50.0f), TowardsSun, MapSize, 100.0f);
        EXPECT_EQ(b.radius, a.radius) << yaw;
    }
    // A point on the ground lands on the same spot within its texel however little the
    // camera moves: its map position changes by whole texels only.
    const Vec3 ground(5.0f, 0.0f, 12.0f);
    const Vec4 p0 = a.viewProj * Vec4(ground, 1.0f);
    for (float step : {0.013f, 0.07f, 0.31f, 2.9f}) {
        const ShadowBox b = fitShadowBox(slice(eye + Vec3(step, 0.0f, step * 0.7f), {0, 0, 1}, 50.0f), TowardsSun,
                                         MapSize, 100.0f);
        const Vec4 p = b.viewProj * Vec4(ground, 1.0f);
        for (int k = 0; k < 2; ++k) {
            const float texels = (p[k] - p0[k]) * 0.5f * float(MapSize);
            EXPECT_NEAR(texels, std::round(texels), 0.02f) << "step " << step << " axis " << k;
        }
    }
}

TEST(ShadowBox, LowLevelsHaveNoMapAndTopLevelsALargerSofterOne) {
    EXPECT_FALSE(shadowQualityFor(0).enabled());
    EXPECT_FALSE(shadowQualityFor(1).enabled());
    const ShadowQuality middle = shadowQualityFor(3), top = shadowQualityFor(5);
    ASSERT_TRUE(middle.enabled());
    EXPECT_GT(top.mapSize, middle.mapSize);
    EXPECT_GT(top.filterWidth, middle.filterWidth);
}
