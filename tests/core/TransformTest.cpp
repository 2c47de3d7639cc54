// The world convention: Y up, +Z forward, +X right, Euler degrees roll-pitch-yaw.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"

using namespace engine;

namespace {
// Compares each axis on its own, with an absolute tolerance.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, YawTurnsForwardToTheRightAndPitchTipsItDown) {
    expectNear(math::fromEuler({0, 90, 0}) * math::forward(), {1, 0, 0});
    // A pitch of 30 degrees gives (0, -sin 30, cos 30), so positive pitch looks down.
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
        // Different Euler triples can describe one rotation, so the rotations are compared and not
        // the angles. q and -q are also the same rotation, which is why the sign of the dot
        // product is dropped.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << c.e.x << "," << c.e.y << "," << c.e.z;
        // Yaw must come back in [0, 360), so the 270 case may not return as -90.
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
    // The local offset of 1 along +Z is scaled to 2, turned to +X by the yaw, and added to the
    // parent's (0, 1, 0).
    expectNear(c.transform().position(), {2, 1, 0});
    expectNear(c.transform().forward(), {1, 0, 0});
    expectNear(p.transform().inverseTransformPoint(c.transform().position()), {0, 0, 1});
    c.transform().setPosition({0, 1, 4});
    // From the parent the target lies at (0, 0, 4). Undoing the yaw gives (-4, 0, 0), and dividing
    // by the scale of 2 gives (-2, 0, 0).
    expectNear(c.transform().localPosition, {-2, 0, 0});
    EXPECT_NEAR(math::signedYaw({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-3f);
}

// A pass's world matrix is worked out once (the parent's shared by its children) and equals
// the one computed afresh; a move shows from the next pass on.
TEST(Transform, WorldMatrixOfAPassIsTheFreshOneUntilTheNextPass) {
    Engine eng;
    Scene s("t");
    Object& p = s.createObject("p");
    Object& a = p.createChild("a");
    Object& b = p.createChild("b");
    p.transform().localPosition = {5, 0, 0};
    p.transform().setEulerAngles({0, 90, 0});
    a.transform().localPosition = {0, 0, 1};
    b.transform().localPosition = {0, 2, 0};
    auto same = [](const Mat4& x, const Mat4& y) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(x[c][r] - y[c][r]) > 1e-5f) return false;
        return true;
    };
    const uint64_t first = Transform::newPass();
    EXPECT_TRUE(same(a.transform().localToWorld(first), a.transform().localToWorld()));
    EXPECT_TRUE(same(b.transform().localToWorld(first), b.transform().localToWorld()));
    p.transform().localPosition = {-5, 0, 0};  // moved: a new pass sees it
    const uint64_t second = Transform::newPass();
    // Pass numbers must grow, so that a matrix kept for an earlier pass is not taken for a current
    // one.
    EXPECT_GT(second, first);
    EXPECT_TRUE(same(a.transform().localToWorld(second), a.transform().localToWorld()));
    EXPECT_TRUE(same(b.transform().localToWorld(second), b.transform().localToWorld()));
    // Column 3 of the matrix holds the translation. The offset of b lies along the yaw axis, so
    // the turn leaves it alone: (-5, 0, 0) + (0, 2, 0).
    expectNear(Vec3(b.transform().localToWorld(second)[3]), {-5, 2, 0});
    // Pass 0 is never kept.
    p.transform().localPosition = {1, 0, 0};
    // The yaw turns a's offset to (1, 0, 0), which with the parent now at (1, 0, 0) makes 2. A
    // matrix left over from the second pass would give -4.
    expectNear(Vec3(a.transform().localToWorld(0)[3]), {2, 0, 0});
}
