#include "scenes/models/CarPartMeshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "scenes/models/MeshBuilder.h"

namespace scenes::carparts {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float Pi = float(M_PI);

// A flat round disc in the plane x = `x`, facing `facing` (+1: +x, -1: -x).
void disc(MeshBuilder& mb, float radius, float x, float facing, int segments) {
    std::vector<Vec3> ring;
    for (int s = 0; s < segments; ++s) {
        const float t = 2.0f * Pi * float(s) / float(segments);
        ring.emplace_back(x, radius * std::cos(t), radius * std::sin(t));
    }
    mb.cap(ring, {facing, 0, 0});
}

// Pipes and flames are built along x with their mouth at x = 0, then swung round so +x
// points backwards (-z) and moved sideways to their place.
Mat4 xToBackward(float xOffset) {
    Mat4 m = glm::translate(Mat4(1.0f), Vec3(xOffset, 0.0f, 0.0f));
    return glm::rotate(m, Pi * 0.5f, Vec3(0, 1, 0));
}

}  // namespace

std::shared_ptr<engine::Mesh> tyre(float r, float w) {
    const float h = w * 0.5f;
    MeshBuilder mb;
    // Inner sidewall, rounded shoulders, tread, outer sidewall, then the bore; repeated
    // points keep the corners between them sharp.
    mb.revolveX({{0.64f * r, -h}, {0.90f * r, -h}, {0.97f * r, -0.92f * h}, {r, -0.74f * h}, {r, 0.74f * h},
                 {0.97f * r, 0.92f * h}, {0.90f * r, h}, {0.64f * r, h}, {0.64f * r, h}, {0.64f * r, -h}},
                {0.8f * r, 0.0f}, 24);
    // Closes the wheel behind the rim so it never looks hollow.
    mb.setColour({0.35f, 0.35f, 0.36f, 1.0f});
    disc(mb, 0.64f * r, -0.5f * h, 1.0f, 16);
    return mb.finish();
}

std::shared_ptr<engine::Mesh> rim(float r, float w, int spokes) {
    const float h = w * 0.5f;
    MeshBuilder mb;
    mb.revolveX({{0.58f * r, 0.80f * h}, {0.67f * r, 0.95f * h}}, {0.70f * r, 0.75f * h}, 24);  // lip
    mb.revolveX({{0.58f * r, 0.80f * h}, {0.58f * r, -0.40f * h}}, {0.70f * r, 0.2f * h}, 24);  // barrel
    mb.revolveX({{0.0f, 0.92f * h}, {0.15f * r, 0.86f * h}, {0.15f * r, 0.55f * h}}, {0.05f * r, 0.3f * h}, 12);  // hub
    spokes = std::clamp(spokes, 3, 12);
    const float spokeWidth = std::min(0.06f, 1.6f * r / float(spokes));
    const float inner = 0.13f * r, outer = 0.60f * r;
    for (int k = 0; k < spokes; ++k) {
        const Mat4 turn = glm::rotate(Mat4(1.0f), 2.0f * Pi * float(k) / float(spokes), Vec3(1, 0, 0));
        mb.box({0.74f * h, (inner + outer) * 0.5f, 0.0f}, {0.09f * h, outer - inner, spokeWidth}, turn);
    }
    return mb.finish();
}

std::shared_ptr<engine::Mesh> brakeDisc(float r, float w) {
    const float h = w * 0.5f;
    MeshBuilder mb;
    mb.revolveX({{0.14f * r, 0.3f * h}, {0.50f * r, 0.3f * h}, {0.50f * r, 0.3f * h}, {0.50f * r, 0.1f * h}},
                {0.3f * r, 0.0f}, 20);
    return mb.finish();
}

std::shared_ptr<engine::Mesh> steeringWheel(float radius) {
    const float tube = 0.017f;
    const int around = 24, sides = 6;
    std::vector<std::vector<Vec3>> rings;
    std::vector<Vec3> centres;
    for (int i = 0; i <= around; ++i) {
        const float a = 2.0f * Pi * float(i % around) / float(around);
        const Vec3 c(radius * std::cos(a), radius * std::sin(a), 0.0f);
        const Vec3 out(std::cos(a), std::sin(a), 0.0f);
        std::vector<Vec3> ring;
        for (int s = 0; s < sides; ++s) {
            const float b = 2.0f * Pi * float(s) / float(sides);
            ring.push_back(c + out * (tube * std::cos(b)) + Vec3(0, 0, tube * std::sin(b)));
        }
        rings.push_back(ring);
        centres.push_back(c);
    }
    MeshBuilder mb;
    mb.loft(rings, centres);
    // Three spokes (left, right, down) and the hub, set towards the column.
    for (float a : {0.0f, Pi, 1.5f * Pi}) {
        const Mat4 turn = glm::rotate(Mat4(1.0f), a, Vec3(0, 0, 1));
        mb.box({radius * 0.5f, 0.0f, 0.02f}, {radius, 0.035f, 0.014f}, turn);
    }
    mb.box({0.0f, 0.0f, 0.03f}, {0.11f, 0.09f, 0.05f});
    return mb.finish();
}

std::shared_ptr<engine::Mesh> exhaustPipes(float r, float length, float x0, float x1) {
    MeshBuilder pipe;
    // Built along +x: outer wall, rolled lip, then the dark bore.
    pipe.revolveX({{r, -length}, {r, -0.01f}, {0.85f * r, 0.0f}, {0.85f * r, -0.02f}}, {0.5f * r, -0.5f * length}, 14);
    pipe.setColour({0.15f, 0.15f, 0.15f, 1.0f});
    disc(pipe, 0.85f * r, -0.02f, 1.0f, 14);
    MeshBuilder mb;
    mb.append(pipe, xToBackward(x0));
    if (std::fabs(x1 - x0) > 1e-4f) mb.append(pipe, xToBackward(x1));
    return mb.finish();
}

std::shared_ptr<engine::Mesh> exhaustFlames(float r, float length, float x0, float x1) {
    MeshBuilder flame;
    flame.setColour({1.0f, 0.85f, 0.5f, 1.0f});
    flame.revolveX({{0.001f, 0.0f}, {0.8f * r, 0.01f}, {1.3f * r, 0.3f * length}, {0.001f, length}}, {0.2f * r, 0.3f * length}, 12);
    MeshBuilder mb;
    mb.append(flame, xToBackward(x0));
    if (std::fabs(x1 - x0) > 1e-4f) mb.append(flame, xToBackward(x1));
    return mb.finish();
}

}  // namespace scenes::carparts
