// The world convention: Y up, +Z forward, +X right, Euler degrees roll-pitch-yaw.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"

using namespace engine;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, YawTurnsForwardToTheRightAndPitchTipsItDown) {
    expectNear(math::fromEuler({0, 90, 0}) * math::forward(), {1, 0, 0});
    expectNear(math::fromEuler({30, 0, 0}) * math::forward(), {0, -0.5f, 0.8660254f});
    expectNear(math::fromEuler({0, 0, 90}) * math::right(), {0, 1, 0});
}

TEST(Transform, EulerRoundTrip) {
    struct Case {
        Vec3 e;
    };
    for (Case c : {Case{{10, 20, 30}}, Case{{350, 180, 5}}, Case{{0, 270, 0}}, Case{{45, 0, 300}}}) {
        Vec3 back = math::toEuler(math::fromEuler(c.e));
        Quat q1 = math::fromEuler(c.e), q2 = math::fromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << c.e.x << "," << c.e.y << "," << c.e.z;
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
}

TEST(Transform, ChildWorldPoseFollowsParent) {
    Engine eng;
    Scene s("t");
    Object& p = s.createObject("p");
    Object& c = p.createChild("c");
    p.transform().localPosition = {0, 1, 0};
    p.transform().setEulerAngles({0, 90, 0});
    p.transform().localScale = Vec3(2.0f);
    c.transform().localPosition = {0, 0, 1};
    expectNear(c.transform().position(), {2, 1, 0});
    expectNear(c.transform().forward(), {1, 0, 0});
    expectNear(p.transform().inverseTransformPoint(c.transform().position()), {0, 0, 1});
    c.transform().setPosition({0, 1, 4});
    expectNear(c.transform().localPosition, {-2, 0, 0});
    EXPECT_NEAR(math::signedYaw({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-3f);
}
