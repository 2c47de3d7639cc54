/*
 * Shows one scene twice from the same eye point: directly through the main camera, and through a
 * second camera that renders a flipped image into a texture. A canvas image in the corner displays
 * that texture, so both views can be compared at once. The texture is shared between the mirror
 * camera, which fills it, and the component that shows it.
 */
#include "testbeds/MirrorTestbed.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderTextureImage.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiFactory.h"

namespace testbeds {

namespace {

using namespace engine;

void addShape(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, Vec3 pos, Vec4 colour) {
    Object& o = scene.createObject(name);
    o.transform().localPosition = pos;
    o.addComponent<MeshRenderer>(std::move(mesh), Material::opaque(colour));
}

void build(Scene& scene) {
    RenderSettings& env = RenderSettings::of(scene);
    env.ambient = Vec3(0.35f, 0.36f, 0.4f);

    Object& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50.0f, 30.0f, 0.0f));
    sun.addComponent<Light>(Light::Type::Directional).intensity = 0.9f;

    addShape(scene, "Ground", shapes::plane(2000.0f, 2000.0f), Vec3(0, 0, 0), Vec4(0.45f, 0.5f, 0.42f, 1));
    // Asymmetric on purpose: red on the left, blue on the right, a tall yellow post behind.
    addShape(scene, "RedBox", shapes::box(Vec3(2.0f)), Vec3(-3.0f, 1.0f, 0.0f), Vec4(0.9f, 0.1f, 0.08f, 1));
    // The centre height equals the radius of 1.2, so the sphere just touches the ground.
    addShape(scene, "BlueSphere", shapes::sphere(1.2f, 24, 14), Vec3(3.0f, 1.2f, 0.0f), Vec4(0.1f, 0.2f, 0.95f, 1));
    addShape(scene, "YellowPost", shapes::cylinder(0.4f, 4.0f, 16), Vec3(1.0f, 2.0f, 5.0f), Vec4(0.95f, 0.85f, 0.1f, 1));

    const Vec3 eye(0.0f, 3.0f, -10.0f);
    Object& mainCam = scene.createObject("Main Camera");
    mainCam.tag = "MainCamera";
    mainCam.transform().localPosition = eye;
    mainCam.transform().lookAt(Vec3(0.0f, 1.0f, 0.0f));
    mainCam.addComponent<Camera>();

    // Same viewpoint, mirrored: red should show on the right of the mirror, blue on the left.
    auto rt = std::make_shared<RenderTexture>(320, 180);
    Object& mirrorCam = scene.createObject("Mirror Camera");
    // Eye and look-at point must match the main camera's, or the two pictures would differ by more
    // than the flip.
    mirrorCam.transform().localPosition = eye;
    mirrorCam.transform().lookAt(Vec3(0.0f, 1.0f, 0.0f));
    Camera& mc = mirrorCam.addComponent<Camera>();
    mc.targetTexture = rt;
    // Mirroring the projection reverses the winding of every triangle on screen. Without inverted
    // culling the front faces would be dropped and the insides of the shapes drawn.
    mc.invertCulling = true;
    mc.depth = -1.0f;
    // The aspect comes from the texture, 320 / 180 or about 1.78, not from the window. The matrix
    // is computed once here, so lens settings changed later would not reach it.
    mc.setCustomProjection(Camera::mirroredProjection(mc.projectionMatrix(float(rt->width()) / float(rt->height()))));

    ui::Canvas& canvas = ui::createCanvas(scene, "Canvas");
    // The frame is 8 larger each way and sits 4 nearer the corner than the picture, which leaves
    // an even border of 4 on all sides.
    ui::createImage(canvas.object(), "Mirror Frame", {Vec2(1, 0), Vec2(-12, 12), Vec2(328, 188)}, ui::rgba8(20, 20, 20));
    ui::Image& view = ui::createImage(canvas.object(), "Mirror", {Vec2(1, 0), Vec2(-16, 16), Vec2(320, 180)});
    auto& show = canvas.object().addComponent<RenderTextureImage>();
    show.image = view;
    show.texture = rt;
}

}  // namespace

void registerMirrorTestbed() { Testbed::add("mirror", build); }

}  // namespace testbeds
