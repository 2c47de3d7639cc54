#pragma once
// The map's heightfield: heights from the terrain features (or explicit rows), then
// levelled under every road so the road surface never sinks into a hillside. Shared by
// the world builder (mesh and collider), the validator and the map renderer.
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

struct RoadNetwork;

struct TerrainGrid {
    Vec2 origin{0.0f};
    float cellSize = 1.0f;
    int width = 0;  // samples along X
    int depth = 0;  // samples along Z
    std::vector<float> heights;  // z * width + x

    float sample(int x, int z) const;
    // Bilinear height at a world (x, z), clamped to the grid's edge.
    float heightAt(float x, float z) const;
    bool contains(Vec2 p) const;
    Vec2 extentMax() const { return origin + Vec2(float(width - 1), float(depth - 1)) * cellSize; }
};

// Height of the terrain features alone (no roads) at a world (x, z).
float naturalHeight(const TerrainData& terrain, Vec2 p);
// The grid of natural heights, then levelled under the network's roads.
TerrainGrid buildTerrainGrid(const TerrainData& terrain, const RoadNetwork* roads);

}  // namespace maps
