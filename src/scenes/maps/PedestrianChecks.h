#pragma once
// The pedestrians' part of map validation: every path node and chatting place on the
// walkable area (pavements, crossings, squares), and every crossing reaching a pavement
// at both ends.
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

struct RoadNetwork;

void checkPedestrianPlaces(const MapData& map, const RoadNetwork& net, std::vector<Problem>& out);

}  // namespace maps
