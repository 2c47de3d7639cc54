#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// A scene holding one camera at `pos` with yaw `yawDeg`.
struct CameraFixture : ::testing::Test {
    Scene scene{"cam"};
    Camera& make(Vec3 pos, float yawDeg = 0.0f, const char* name = "cam") {
        Object& o = scene.createObject(name);
        o.transform().localPosition = pos;
        o.transform().setEulerAngles(Vec3(0, yawDeg, 0));
        return o.addComponent<Camera>();
    }
};

}  // namespace

TEST_F(CameraFixture, WorldAxesLandOnTheExpectedSideOfTheScreen) {
    Camera& cam = make(Vec3(0, 1, -10));
    const float aspect = 16.0f / 9.0f;
    struct Case {
        const char* what;
        Vec3 point;
        int side;  // -1 left / below, +1 right / above
        bool horizontal;
    };
    const Case cases[] = {
        {"+X is right", Vec3(3, 1, 0), +1, true},
        {"-X is left", Vec3(-3, 1, 0), -1, true},
        {"+Y is up", Vec3(0, 4, 0), +1, false},
        {"-Y is down", Vec3(0, -2, 0), -1, false},
    };
    for (const Case& c : cases) {
        const Vec3 v = cam.worldToViewportPoint(c.point, aspect);
        const float coord = c.horizontal ? v.x : v.y;
        EXPECT_EQ(coord > 0.5f ? 1 : -1, c.side) << c.what << " (" << coord << ")";
        EXPECT_NEAR(c.horizontal ? v.y : v.x, 0.5f, 1e-4f) << c.what;
        EXPECT_NEAR(v.z, 10.0f, 1e-4f) << c.what << ": distance along forward";
    }

    // In front along +Z: inside the depth range; behind: negative distance.
    const Vec4 clip = cam.viewProjection(aspect) * Vec4(0, 1, 0, 1);
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_GT(clip.z / clip.w, -1.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
    EXPECT_LT(cam.worldToViewportPoint(Vec3(0, 1, -20), aspect).z, 0.0f);
    // Farther points get larger depth (GL's depth test keeps the nearer one).
    const Vec4 far = cam.viewProjection(aspect) * Vec4(0, 1, 100, 1);
    EXPECT_GT(far.z / far.w, clip.z / clip.w);
}

TEST_F(CameraFixture, TurningTheCameraTurnsTheView) {
    // Yawed 90 degrees clockwise from above it looks along +X; world +Z is then on its left.
    Camera& cam = make(Vec3(0), 90.0f);
    const Vec3 ahead = cam.worldToViewportPoint(Vec3(10, 0, 0), 1.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_GT(ahead.z, 0.0f);
    EXPECT_LT(cam.worldToViewportPoint(Vec3(10, 0, 3), 1.0f).x, 0.5f);
    EXPECT_GT(cam.worldToViewportPoint(Vec3(10, 0, -3), 1.0f).x, 0.5f);
}

TEST_F(CameraFixture, MirroredProjectionSwapsLeftAndRightOnly) {
    Camera& cam = make(Vec3(0, 1, -10));
    Camera& mirror = make(Vec3(0, 1, -10), 0.0f, "mirror");
    const float aspect = 2.0f;
    mirror.setCustomProjection(Camera::mirroredProjection(mirror.projectionMatrix(aspect)));
    ASSERT_TRUE(mirror.hasCustomProjection());
    for (Vec3 p : {Vec3(3, 2, 0), Vec3(-4, 0, 5), Vec3(1, -1, 20)}) {
        const Vec3 a = cam.worldToViewportPoint(p, aspect);
        const Vec3 b = mirror.worldToViewportPoint(p, aspect);
        EXPECT_NEAR(b.x, 1.0f - a.x, 1e-4f);
        EXPECT_NEAR(b.y, a.y, 1e-4f);
        EXPECT_NEAR(b.z, a.z, 1e-4f);
    }
    // The custom matrix ignores the aspect asked for, and resetting restores the usual one.
    EXPECT_EQ(mirror.projectionMatrix(1.0f), mirror.projectionMatrix(3.0f));
    mirror.resetProjection();
    EXPECT_NEAR(mirror.worldToViewportPoint(Vec3(3, 2, 0), aspect).x, cam.worldToViewportPoint(Vec3(3, 2, 0), aspect).x,
                1e-5f);
}

TEST_F(CameraFixture, OrthographicSizeIsHalfTheViewHeight) {
    Camera& cam = make(Vec3(0, 0, -5));
    cam.projection = Camera::Projection::Orthographic;
    cam.orthographicSize = 4.0f;
    const float aspect = 1.5f;
    const Vec3 top = cam.worldToViewportPoint(Vec3(0, 4, 0), aspect);
    const Vec3 corner = cam.worldToViewportPoint(Vec3(-6, -4, 50), aspect);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.x, 0.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-5f);
    // No perspective: distance does not move a point on screen.
    EXPECT_NEAR(cam.worldToViewportPoint(Vec3(2, 1, 1), aspect).x, cam.worldToViewportPoint(Vec3(2, 1, 500), aspect).x,
                1e-5f);
}

TEST_F(CameraFixture, ScreenPointsUseTheViewportAndATopLeftOrigin) {
    Camera& cam = make(Vec3(0, 0, -10));
    // Right half of a 800x600 window.
    cam.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_NEAR(cam.aspectFor(800, 600), 400.0f / 600.0f, 1e-6f);
    const Vec3 centre = cam.worldToScreenPoint(Vec3(0, 0, 0), 800, 600);
    EXPECT_NEAR(centre.x, 600.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-2f);
    const Vec3 above = cam.worldToScreenPoint(Vec3(0, 2, 0), 800, 600);
    EXPECT_LT(above.y, 300.0f);  // y grows downwards

    Vec3 origin, dir;
    cam.viewportPointToRay(Vec2(0.5f), cam.aspectFor(800, 600), origin, dir);
    EXPECT_NEAR(glm::dot(dir, Vec3(0, 0, 1)), 1.0f, 1e-4f);
    EXPECT_NEAR(origin.z, -10.0f + cam.nearClip, 1e-3f);
}

TEST_F(CameraFixture, MainCameraIsTheTaggedOneElseTheLowestDepthOnScreen) {
    EXPECT_EQ(Camera::main(scene), nullptr);
    Camera& a = make(Vec3(0), 0, "a");
    Camera& b = make(Vec3(0), 0, "b");
    a.depth = 2;
    b.depth = 1;
    Camera& rtCam = make(Vec3(0), 0, "rt");
    rtCam.depth = -5;
    rtCam.targetTexture = std::make_shared<RenderTexture>(64, 64);
    EXPECT_EQ(Camera::main(scene), &b);
    a.object().tag = "MainCamera";
    EXPECT_EQ(Camera::main(scene), &a);  // a scene still being built
    scene.activate();
    EXPECT_EQ(Camera::main(scene), &a);  // from its list of cameras once live
    // A tagged camera that is off, or in an inactive object, is not the main one.
    a.setEnabled(false);
    EXPECT_EQ(Camera::main(scene), &b);
    a.setEnabled(true);
    a.object().setActive(false);
    EXPECT_EQ(Camera::main(scene), &b);
    a.object().setActive(true);
    EXPECT_EQ(Camera::main(scene), &a);
}

TEST_F(CameraFixture, BadClipPlanesAndAspectStayFinite) {
    Camera& cam = make(Vec3(0));
    cam.nearClip = 0.0f;
    cam.farClip = -1.0f;
    cam.fieldOfView = 0.0f;
    const Mat4 p = cam.projectionMatrix(0.0f);
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(glm::any(glm::isnan(p[c]) || glm::isinf(p[c])));
}
