#include "camera/BackupCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderTexture.h"

namespace camera {

void BackupCamera::awake() {
    if (!m_camera) m_camera = getComponent<engine::Camera>();
}

engine::Mat4 BackupCamera::mirrored(const engine::Mat4& defaultProjection) {
    return defaultProjection * glm::scale(engine::Mat4(1.0f), engine::Vec3(-1.0f, 1.0f, 1.0f));
}

float BackupCamera::aspect() const {
    const engine::Camera& cam = *m_camera;
    if (cam.targetTexture) return cam.aspectFor(cam.targetTexture->width(), cam.targetTexture->height());
    const engine::Vec2 window = engine::Input::windowSize();
    if (window.x > 0 && window.y > 0) return cam.aspectFor(int(window.x), int(window.y));
    return 16.0f / 9.0f;
}

void BackupCamera::lateUpdate() {
    engine::Camera* cam = m_camera.get();
    if (!cam) return;
    // Rebuilt from the default every frame, so a changed field of view or target size
    // is picked up and the flip is never applied twice.
    cam->resetProjection();
    cam->setCustomProjection(mirrored(cam->projectionMatrix(aspect())));
    // The renderer sets the winding per camera, so the other cameras keep normal culling.
    cam->invertCulling = true;
}

std::shared_ptr<engine::RenderTexture> BackupCamera::texture() const {
    const engine::Camera* cam = m_camera.get();
    return cam ? cam->targetTexture : nullptr;
}

BackupCamera* BackupCamera::find(const engine::Scene& scene) { return scene.findComponent<BackupCamera>(true); }

void BackupCamera::remapRefs(const engine::CloneMap& map) { map.remap(m_camera); }

}  // namespace camera
