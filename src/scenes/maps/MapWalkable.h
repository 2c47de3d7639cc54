#pragma once
// Where people may walk on a map: every pavement (along each road and round each junction
// corner), the crossings over the carriageway and the map's squares. The same triangles
// feed the navigation mesh and the validator's "is this spot walkable" test.
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "scenes/maps/MapData.h"

namespace maps {

struct RoadNetwork;

struct WalkableOptions {
    bool crossings = true;
    // Height of the ground (or road) under a point, for crossings and squares; 0 when unset.
    std::function<float(Vec2)> height;
};

engine::NavGeometry walkableGeometry(const MapData& map, const RoadNetwork& net, const WalkableOptions& options = {});

// Answers "does this point lie on one of the triangles, seen from above" through a grid
// of the triangles' bounds, so checking thousands of nodes stays quick.
class WalkableIndex {
public:
    explicit WalkableIndex(const engine::NavGeometry& g);
    bool contains(Vec2 p) const;

private:
    long long cellOf(int cx, int cz) const { return (long long)cx * 2654435761LL + cz; }
    const engine::NavGeometry& g_;
    Vec2 origin_{0.0f};
    float cell_ = 8.0f;
    std::unordered_map<long long, std::vector<int>> cells_;
};

// The two ends of a crossing, a little in from its short sides (where people wait).
void crossingEnds(const ZoneBox& crossing, Vec2& a, Vec2& b);

}  // namespace maps
