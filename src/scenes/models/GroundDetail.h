#pragma once
// Keeps the test ground cheap to draw: chunks near the camera show the fine checker,
// farther ones a single flat tone with the same lines (fog hides the difference there).
// Chosen again each frame from the main camera's position.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {

class GroundDetail : public engine::Component {
public:
    struct Chunk {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Mesh> fine;
        std::shared_ptr<engine::Mesh> coarse;
        engine::Vec2 min{0.0f}, max{0.0f};  // world x, z of the chunk
    };

    std::vector<Chunk> chunks;
    float detailDistance = 200.0f;  // metres from the viewer to the chunk's nearest edge

    // Gives every chunk the mesh for a viewer at `viewer` (x, z used).
    void refresh(const engine::Vec3& viewer);

    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace scenes
