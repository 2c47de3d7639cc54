#pragma once
// The navigation mesh of a map, built from the walkable triangles of its world.
#include <memory>

#include "engine/nav/NavMesh.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapWorld.h"

namespace maps {

// Empty (with a logged reason) when the map has nothing walkable.
std::unique_ptr<engine::NavMesh> buildMapNavMesh(const MapData& map, const MapWorld& world);

}  // namespace maps
