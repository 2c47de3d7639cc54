#pragma once
// The bounds of the map format: sizes, counts, heights, points per road and an estimate
// of the triangles the world would be built from. Real maps stay far inside them; a file
// beyond them is refused before anything is built, so no map can exhaust memory or time.
#include <cstdint>
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

struct MapLimits {
    static constexpr uintmax_t FileBytes = 4u << 20;
    static constexpr int64_t TerrainSamples = 1 << 20;
    static constexpr size_t TerrainFeatures = 1000;  // hills, flats
    static constexpr size_t Roads = 500;
    static constexpr size_t PointsPerRoad = 2000;
    static constexpr size_t RoadPoints = 20000;
    static constexpr float RoadLength = 200000.0f;  // metres, every road together
    static constexpr float MinRoadStep = 0.05f;     // metres between two points of a road
    static constexpr size_t Nodes = 20000;
    static constexpr size_t Junctions = 5000;
    static constexpr size_t Buildings = 5000;
    static constexpr float BuildingHeight = 300.0f;
    static constexpr float BuildingSide = 500.0f;
    static constexpr size_t Trees = 20000;
    static constexpr float TreeHeight = 60.0f;
    static constexpr size_t Furniture = 5000;
    static constexpr size_t Places = 1000;  // zones, starts, checkpoints, spaces, gateways, ...
    static constexpr size_t PointsPerPath = 2000;
    static constexpr size_t WalkableCorners = 64;  // corners of one walkable area
    static constexpr int64_t Triangles = 3000000;
};

// Appends a problem for everything beyond the limits; true when there was none.
bool checkMapLimits(const MapData& map, std::vector<Problem>& out);

}  // namespace maps
