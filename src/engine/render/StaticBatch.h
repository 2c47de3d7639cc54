#pragma once
// Merges the still scenery under some roots at load into one mesh per cell of a square
// grid and per material: a town of thousands of boxes becomes a few dozen draw calls,
// and culling still works cell by cell. Each triangle goes to the cell of its centre, so a
// long road is cut up like everything else. The originals keep their colliders and other
// components; only their renderers are switched off. Works on CPU meshes only, so it is
// safe on the loading thread and headless.
#include <vector>

namespace engine {

class Object;
class Scene;

struct StaticBatchResult {
    int merged = 0;   // renderers switched off
    int batches = 0;  // renderers made
};

// Renderers that are left alone: inactive or disabled ones, those with distance stand-ins,
// blended materials (they are sorted one by one) and screens showing a camera.
StaticBatchResult batchStatic(Scene& scene, const std::vector<Object*>& roots, float cellSize, Object* parent = nullptr);

}  // namespace engine
