/*
 * Switches each ground chunk between its fine and coarse mesh by its distance from the main
 * camera.
 */
#include "scenes/models/GroundDetail.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace scenes {

void GroundDetail::refresh(const engine::Vec3& viewer) {
    const engine::Vec2 v(viewer.x, viewer.z);
    for (Chunk& c : chunks) {
        engine::MeshRenderer* r = c.renderer.get();
        if (!r) continue;
        // Clamping gives the chunk's closest point to the viewer; standing inside it makes the
        // distance 0.
        const engine::Vec2 nearest = glm::clamp(v, c.min, c.max);
        const auto& want = glm::length(v - nearest) < detailDistance ? c.fine : c.coarse;
        if (r->mesh() != want) r->setMesh(want);
    }
}

void GroundDetail::lateUpdate() {
    if (engine::Camera* cam = engine::Camera::main(scene())) refresh(cam->transform().position());
}

// Points a cloned component at the cloned renderers.
void GroundDetail::remapRefs(const engine::CloneMap& map) {
    for (Chunk& c : chunks) map.remap(c.renderer);
}

}  // namespace scenes
