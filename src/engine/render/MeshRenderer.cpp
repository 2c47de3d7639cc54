/*
 * Keeps the component in the scene's render list while it is enabled, and works out its world box
 * and the mesh that suits a viewing distance.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace engine {

void MeshRenderer::onEnable() { RenderList::enter(this); }
void MeshRenderer::onDisable() { RenderList::leave(this); }

Bounds MeshRenderer::worldBounds() const {
    if (!mesh_) {
        Bounds b;
        b.min = b.max = transform().position();
        return b;
    }
    return mesh_->bounds().transformed(transform().localToWorld());
}

const std::shared_ptr<Mesh>& MeshRenderer::meshAt(float distance) const {
    const std::shared_ptr<Mesh>* pick = &mesh_;
    // The last match wins, hence the rising order: with entries at 50 and 200, a distance of 120
    // picks the first. Entries with a null mesh are passed over.
    for (const Lod& l : lods_)
        if (l.mesh && distance >= l.fromDistance) pick = &l.mesh;
    return *pick;
}

}  // namespace engine
