#include "dashboard/GpsMap.h"

#include <memory>

#include "dashboard/GPS.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"

namespace dashboard {

namespace {

using engine::Vec2;
using engine::Vec3;

// A flat arrow in the local x-y plane pointing along +y, `size` long and a tenth as
// thick along z: lying it down with a 90 degree tilt about x points it along +z.
std::shared_ptr<engine::Mesh> arrowMesh(float size) {
    // Outline, anticlockwise in x-y; the head and the shaft are each convex.
    const Vec2 head[3] = {{0.0f, 0.5f}, {0.34f, -0.02f}, {-0.34f, -0.02f}};
    const Vec2 shaft[4] = {{-0.13f, -0.02f}, {0.13f, -0.02f}, {0.13f, -0.5f}, {-0.13f, -0.5f}};
    const float halfThick = 0.05f;
    auto mesh = std::make_shared<engine::Mesh>();
    auto prism = [&](const Vec2* pts, int n) {
        const auto base = uint32_t(mesh->vertices.size());
        for (float z : {-halfThick, halfThick})
            for (int i = 0; i < n; ++i) mesh->vertices.push_back(Vec3(pts[i] * size, z * size));
        const auto N = uint32_t(n);
        for (uint32_t i = 1; i + 1 < N; ++i) {
            mesh->indices.insert(mesh->indices.end(), {base, base + i, base + i + 1});               // one cap
            mesh->indices.insert(mesh->indices.end(), {base + N, base + N + i + 1, base + N + i});   // the other
        }
        for (uint32_t i = 0; i < N; ++i) {
            const uint32_t j = (i + 1) % N;
            mesh->indices.insert(mesh->indices.end(), {base + i, base + N + i, base + N + j, base + i, base + N + j, base + j});
        }
    };
    prism(head, 3);
    prism(shaft, 4);
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

engine::Object& arrow(engine::Scene& scene, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                      const engine::Vec4& colour) {
    engine::Object& o = scene.createObject(name);
    o.layer = GpsLayer;
    engine::Material m = engine::Material::opaque(colour);
    m.unlit = true;  // as bright at night as at noon
    m.fog = false;
    m.doubleSided = true;
    o.addComponent<engine::MeshRenderer>(mesh, m);
    return o;
}

}  // namespace

GPS& buildGpsMap(engine::Scene& scene, const GpsMapOptions& options) {
    engine::Object& rig = scene.createObject("GPS");
    auto& gps = rig.addComponent<GPS>();
    gps.mapLayer = GpsLayer;

    engine::Object& eye = rig.createChild("GPS Camera");
    eye.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});  // straight down, top of the image ahead
    auto& cam = eye.addComponent<engine::Camera>();
    cam.projection = engine::Camera::Projection::Orthographic;
    cam.orthographicSize = options.orthographicSize;
    cam.nearClip = 1.0f;
    cam.farClip = GPS::RigHeight + 150.0f;  // down to valley floors below the car
    cam.clear = engine::Camera::Clear::SolidColour;
    cam.backgroundColour = {0.1f, 0.12f, 0.1f, 1.0f};
    cam.depth = -10.0f;
    cam.targetTexture = std::make_shared<engine::RenderTexture>(options.textureWidth, options.textureHeight);
    cam.onlyWhenShown = true;  // not while the screens showing it are hidden
    // The map moves a few pixels a frame at town speeds: a third of the frames do.
    cam.refreshEvery = 3;
    cam.fog = false;

    auto mesh = arrowMesh(options.arrowSize);
    gps.Arrow = arrow(scene, "GPS Arrow", mesh, options.arrowColour);
    engine::Object& rival = arrow(scene, "GPS Opponent Arrow", mesh, options.opponentColour);
    gps.opponentArrow = rival;
    gps.opponentToo = options.opponentToo;
    gps.opponentTag = options.opponentTag;
    if (!options.opponentToo) rival.setActive(false);
    return gps;
}

}  // namespace dashboard
