#pragma once
// Checks of where a map's activities lie against its roads: parking spaces off every
// carriageway (in a car park), checkpoints on a road, and every zone reachable by road from
// the normal start point.
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

struct RoadNetwork;

// How far p lies inside the nearest carriageway (not a car park), in metres from its edge;
// negative off every one.
float insideCarriageway(Vec2 p, const RoadNetwork& net);

void checkActivityPlaces(const MapData& map, const RoadNetwork& net, std::vector<Problem>& out);

}  // namespace maps
