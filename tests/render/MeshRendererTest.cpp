#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh3D.h"

using namespace engine;

TEST(MeshRenderer, EachRendererOwnsItsMaterialButSharesTheMesh) {
    Scene scene("paint");
    auto body = shapes::box(Vec3(1.8f, 1.2f, 4.2f));
    Object& carA = scene.createObject("carA");
    Object& carB = scene.createObject("carB");
    Material paint = Material::opaque(Vec4(0.8f, 0.8f, 0.8f, 1));
    MeshRenderer& a = carA.addComponent<MeshRenderer>(body, paint);
    MeshRenderer& b = carB.addComponent<MeshRenderer>(body, paint);

    // Recolouring before the clone below matters: the clone must come out red, which shows that it
    // copies the renderer's current material and not the grey paint passed in at creation.
    a.material().colour = Vec4(1, 0, 0, 1);
    EXPECT_EQ(b.material().colour, Vec4(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(a.mesh(), b.mesh());

    // A cloned car gets its own material copy too, still on the shared mesh.
    Object& carC = carA.clone();
    MeshRenderer* c = carC.getComponent<MeshRenderer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->material().colour, Vec4(1, 0, 0, 1));
    // Now the other direction: turning the clone blue must leave the source car red.
    c->material().colour = Vec4(0, 0, 1, 1);
    EXPECT_EQ(a.material().colour, Vec4(1, 0, 0, 1));
    EXPECT_EQ(c->mesh(), body);
}

TEST(MeshRenderer, TransparencyFollowsAlphaOrTheFlag) {
    EXPECT_FALSE(Material::opaque(Vec4(1)).blended());
    EXPECT_TRUE(Material::opaque(Vec4(1, 1, 1, 0.5f)).blended());
    // Alpha is 1 here, so only the flag set by glass() can make this material blend.
    EXPECT_TRUE(Material::glass(Vec4(0.2f, 0.3f, 0.4f, 1.0f)).blended());
    const Material lamp = Material::emissive(Vec3(1, 0.2f, 0.1f));
    EXPECT_EQ(lamp.emission, Vec3(1, 0.2f, 0.1f));
    EXPECT_FALSE(lamp.blended());
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    Scene scene("bounds");
    Object& parent = scene.createObject("parent");
    parent.transform().localPosition = Vec3(10, 0, 0);
    Object& child = parent.createChild("child");
    child.transform().localPosition = Vec3(0, 0, 5);
    child.transform().localScale = Vec3(2.0f);
    MeshRenderer& r = child.addComponent<MeshRenderer>(shapes::box(Vec3(1.0f)));
    // The parent's offset and the child's own add up to a centre of (10, 0, 5), and the unit box
    // under scale 2 measures 2 along y.
    const Bounds b = r.worldBounds();
    EXPECT_NEAR(b.center().x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.center().z, 5.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 2.0f, 1e-4f);
}

TEST(MeshRenderer, BlobShadowLiesFlatUnderItsParentAndBlends) {
    Scene scene("shadow");
    Object& car = scene.createObject("car");
    car.transform().localPosition = Vec3(3, 0.5f, 7);
    // The arguments come back below as the x size, the z size and the alpha of the shadow.
    MeshRenderer& shadow = shapes::addBlobShadow(car, 2.0f, 4.5f, 0.6f);
    Object* child = car.findChild("Shadow");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(&shadow.object(), child);
    EXPECT_TRUE(shadow.material().blended());
    EXPECT_GT(shadow.material().depthOffset, 0.0f);  // drawn over the road, not into it
    EXPECT_NEAR(shadow.material().colour.a, 0.6f, 1e-6f);
    const Bounds b = shadow.worldBounds();
    EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 4.5f, 1e-4f);
    EXPECT_NEAR(b.size().y, 0.0f, 1e-4f);
    EXPECT_GT(b.min.y, 0.5f);  // just above the car's origin (its ground contact)
}

// Rendering components in a headless run: no window, so no GL may be touched (libepoxy
// aborts on a GL call without a context) and render targets keep no GL names.
TEST(MeshRenderer, HeadlessSceneRunsWithoutAnyGl) {
    Engine engine;
    auto scene = std::make_unique<Scene>("headless");
    Object& sun = scene->createObject("sun");
    sun.addComponent<Light>(Light::Type::Directional);
    Object& lamp = scene->createObject("lamp");
    lamp.addComponent<Light>(Light::Type::Spot).range = 30.0f;
    Object& cam = scene->createObject("cam");
    auto rt = std::make_shared<RenderTexture>(128, 64);
    cam.addComponent<Camera>().targetTexture = rt;
    Object& box = scene->createObject("box");
    box.addComponent<MeshRenderer>(shapes::box(Vec3(1.0f)));
    Object& smoke = scene->createObject("smoke");
    ParticleEmitter& emitter = smoke.addComponent<ParticleEmitter>();
    emitter.rate = 30.0f;
    emitter.lifetime = 5.0f;
    emitter.playOnStart = true;
    scene->createObject("sign").addComponent<TextMesh3D>("GAS");
    RenderSettings::of(*scene).sky.rotation = 45.0f;
    // Moving the pointer leaves the Scene where it is in memory, so the emitter reference stays
    // usable while the engine keeps the scene.
    engine.scenes().setActive(std::move(scene));

    engine.runFor(1.0);
    EXPECT_EQ(rt->textureId(), 0u);
    EXPECT_EQ(rt->framebuffer(), 0u);
    // 30 particles per second for one second gives about 30, and none has expired because each
    // lives 5 seconds. The margin of 2 allows for rounding at the time steps.
    EXPECT_NEAR(double(emitter.aliveCount()), 30.0, 2.0);
}

TEST(MeshRenderer, PicksTheCoarsestStandInWhoseDistanceIsReached) {
    auto fine = shapes::sphere(1.0f, 32, 20), mid = shapes::sphere(1.0f, 12, 8), coarse = shapes::box(Vec3(2.0f));
    MeshRenderer r(fine);
    EXPECT_EQ(r.meshAt(1e6f), fine) << "without stand-ins the mesh serves at every distance";
    // The null entry at 200 must be passed over: at 250 the renderer still returns mid. Thresholds
    // are inclusive, so 99.9 gives fine and 100 gives mid.
    r.setLods({{mid, 100.0f}, {nullptr, 200.0f}, {coarse, 300.0f}});
    const struct {
        float distance;
        std::shared_ptr<Mesh> want;
    } cases[] = {{0.0f, fine}, {99.9f, fine}, {100.0f, mid}, {250.0f, mid}, {300.0f, coarse}, {5000.0f, coarse}};
    for (const auto& c : cases) EXPECT_EQ(r.meshAt(c.distance), c.want) << c.distance << " m";
}
