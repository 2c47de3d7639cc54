#pragma once
// Where people may walk on a map: every pavement (along each road and round each junction
// corner), the crossings over the carriageway and the map's squares. The same triangles
// feed the navigation mesh and the validator's "is this spot walkable" test.
#include <functional>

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

// Whether the point lies on one of the triangles, seen from above.
bool onWalkable(const engine::NavGeometry& g, Vec2 p);

// The two ends of a crossing, a little in from its short sides (where people wait).
void crossingEnds(const ZoneBox& crossing, Vec2& a, Vec2& b);

}  // namespace maps
