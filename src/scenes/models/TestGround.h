#pragma once
// A large flat test ground for driving: a grey checker of 10 m cells (near the camera) with white lines
// every 50 m (vertex colours, no textures), a corridor of cones ahead of the start and
// scattered cones and crate stacks for a sense of speed. Static box colliders, one per
// chunk, make the plane y = 0 solid.
#include <cstdint>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace scenes {

struct TestGroundOptions {
    float size = 2000.0f;    // edge of the square, metres
    float cell = 10.0f;      // checker cell
    float chunk = 200.0f;    // one renderer per chunk: culled, and fine or coarse by distance
    int scatteredCones = 260;
    int crateStacks = 40;
    uint32_t seed = 7;
};

// Builds the ground as the object "Test Ground" (chunks with their slabs, props).
engine::Object& buildTestGround(engine::Scene& scene, const TestGroundOptions& options = {});

}  // namespace scenes
