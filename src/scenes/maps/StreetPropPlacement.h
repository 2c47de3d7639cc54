#pragma once
// Where the world builder puts the town's own street furniture: benches with a bin beside
// them, a bus stop on longer streets and street lights where the map has none, along the
// kerb side of every pavement. Nothing goes near a junction, a crossing, a drive or another
// road, a pedestrian path (walkers follow their lines and would walk into it), a chatting
// group, the gas station, a building or the map's own props.
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

struct RoadNetwork;

struct StreetPropSpot {
    enum class Kind { Bench, Bin, BusStop, Lamp };
    Kind kind = Kind::Bench;
    Vec2 position{0.0f};
    float yaw = 0.0f;  // its own +Z faces the road (a bench sits turned round, its back to the traffic)
};

// The footprint: half extents in the prop's own frame (x along the kerb, z across it).
Vec2 streetPropHalfSize(StreetPropSpot::Kind kind);

// Metres a prop's footprint keeps from a pedestrian path's line.
inline constexpr float PathClearance = 0.6f;

std::vector<StreetPropSpot> placeStreetProps(const MapData& map, const RoadNetwork& net);

// Distance in the ground plane from the prop's footprint to the point p (0 inside).
float distanceToFootprint(const StreetPropSpot& s, Vec2 p);

}  // namespace maps
