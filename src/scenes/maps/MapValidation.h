#pragma once
// Checks a loaded map for what the loader cannot see field by field: required start
// points, things placed off the terrain, junction heights, hand-placed node links, the
// road-graph rules of the generated graph, lit approaches without room for their stop
// zone, and traffic gateways that could never spawn or would spawn onto the wrong lane.
// Each problem carries its JSON path.
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

std::vector<Problem> validateMap(const MapData& map);

}  // namespace maps
