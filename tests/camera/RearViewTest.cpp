// The rear-view camera: it looks backwards from the car's tail and mirrors its picture, so
// what is on the driver's left behind the car shows on the left, as in a real mirror.
#include "camera/CameraFixture.h"
#include "engine/render/RenderTexture.h"

namespace cameratest {
namespace {

using engine::Vec3;

TEST_F(CameraTest, RearViewLooksBackFromTheTail) {
    camera::BackupCamera* rear = camera::BackupCamera::find(scene());
    ASSERT_NE(rear, nullptr);
    EXPECT_EQ(rear, rig.rearView);
    EXPECT_EQ(rear->object().name, camera::BackupCamera::ObjectName);
    ASSERT_NE(rear->texture(), nullptr);
    EXPECT_GT(rear->texture()->width(), rear->texture()->height());

    hold(engine::Key::W, 2.0);  // it stays on the car as the car moves
    const engine::Transform& cam = rear->object().transform();
    const Vec3 local = car->transform().inverseTransformPoint(cam.position());
    EXPECT_LT(local.z, -1.5f) << "at the tail";
    EXPECT_GT(local.y, 0.3f);
    EXPECT_LT(glm::dot(cam.forward(), car->transform().forward()), -0.9f) << "looking backwards";
    EXPECT_LT(cam.forward().y, 0.0f) << "tipped towards the road";
}

struct SideCase {
    const char* name;
    float carX;         // the object's side of the car, car space (-: driver's left)
    bool leftOfImage;
};

class MirrorSideTest : public CameraTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(MirrorSideTest, SidesAreMirrored) {
    camera::BackupCamera* rear = rig.rearView;
    ASSERT_NE(rear, nullptr);
    frame();
    engine::Camera& cam = *rear->m_camera;
    EXPECT_TRUE(cam.invertCulling) << "the flip reverses the winding";
    EXPECT_TRUE(cam.hasCustomProjection());
    EXPECT_FALSE(viewCamera(0).invertCulling) << "the driving view draws normally";

    const Vec3 behind = car->transform().transformPoint({GetParam().carX, 0.5f, -12.0f});
    const auto& rt = *rear->texture();
    const Vec3 p = cam.worldToViewportPoint(behind, cam.aspectFor(rt.width(), rt.height()));
    EXPECT_GT(p.z, 0.0f) << "in front of the rear camera";
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 1.0f);
    EXPECT_EQ(p.x < 0.5f, GetParam().leftOfImage) << "viewport x " << p.x;
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, MirrorSideTest,
                         ::testing::Values(SideCase{"DriversLeft", -3.0f, true}, SideCase{"DriversRight", 3.0f, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CameraTest, MirrorIsRebuiltFromTheDefaultEachFrame) {
    engine::Camera& cam = *rig.rearView->m_camera;
    const auto& rt = *rig.rearView->texture();
    const float aspect = cam.aspectFor(rt.width(), rt.height());
    frames(3);
    const engine::Mat4 a = cam.projectionMatrix(aspect);
    // A wider lens shows up in the next frame's matrix, flipped once, not twice.
    cam.fieldOfView = 90.0f;
    frame();
    const engine::Mat4 b = cam.projectionMatrix(aspect);
    cam.resetProjection();
    const engine::Mat4 plain = cam.projectionMatrix(aspect);
    EXPECT_LT(a[0][0], 0.0f);
    EXPECT_FLOAT_EQ(b[0][0], -plain[0][0]);
    EXPECT_FLOAT_EQ(b[1][1], plain[1][1]);
    EXPECT_FLOAT_EQ(b[2][2], plain[2][2]);
}

}  // namespace
}  // namespace cameratest
