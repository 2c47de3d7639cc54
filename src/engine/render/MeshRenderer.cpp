#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Bounds MeshRenderer::worldBounds() const {
    if (!mesh_) {
        Bounds b;
        b.min = b.max = transform().position();
        return b;
    }
    return mesh_->bounds().transformed(transform().localToWorld());
}

}  // namespace engine
