#pragma once
// Merges the still scenery under some roots at load into one mesh per cell of a square
// grid and per material: a town of unique buildings and road pieces becomes a few dozen
// draw calls, and culling still works cell by cell. Each mesh goes whole to the cell of its
// centre (a long road cut into cells would cost more calls than its culling saves). Props
// sharing one mesh are better left to the renderer, which draws them instanced. The
// originals keep their colliders and other components; only their renderers are switched
// off. Works on CPU meshes only, so it is safe on the loading thread and headless.
#include <vector>

namespace engine {

class Object;
class Scene;

struct StaticBatchResult {
    int merged = 0;   // renderers switched off
    int batches = 0;  // renderers made
};

class MeshRenderer;

// The renderers under the roots that can be merged. Left alone: inactive or disabled ones,
// those with distance stand-ins, blended materials (they are sorted one by one) and screens
// showing a camera.
std::vector<MeshRenderer*> staticRenderers(const std::vector<Object*>& roots);
// Merges the given renderers (those that can be, as above) into batches under `parent`,
// which must sit at the world origin (else the batches go to the top level).
StaticBatchResult batchStatic(Scene& scene, const std::vector<MeshRenderer*>& renderers, float cellSize,
                              Object* parent = nullptr);
inline StaticBatchResult batchStatic(Scene& scene, const std::vector<Object*>& roots, float cellSize,
                                     Object* parent = nullptr) {
    return batchStatic(scene, staticRenderers(roots), cellSize, parent);
}

}  // namespace engine
