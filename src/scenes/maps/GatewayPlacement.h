#pragma once
// Where a traffic gateway stands on the road graph: the lane under it, the first node a
// car placed there drives to (the map's named target, or the nearest node ahead on the
// gateway's own lane) and the nearest traffic light head. The validator, the world builder
// and the map renderer all ask this one place, so they agree on every gateway.
#include <limits>
#include <string>

#include "scenes/maps/MapData.h"
#include "scenes/maps/RoadNetwork.h"

namespace maps {

// Without a named target the first node ahead within this reach, on the gateway's lane
// and running its way, is the target.
inline constexpr float GatewayTargetReach = 30.0f;
inline constexpr float GatewayTargetAlignment = 0.8f;  // cosine between node and gateway heading
// A named target farther than this leaves a car crossing whatever lies between.
inline constexpr float GatewayNamedTargetReach = 60.0f;
// How far beside a lane's line a gateway (or its target) may stand and still be on it.
inline constexpr float GatewayLaneReach = 1.5f;

struct GatewayPlacement {
    int target = -1;            // node index in the network; -1 none
    std::string targetProblem;  // why there is none, or why the named one cannot serve
    int laneFrom = -1;          // node that starts the lane stretch under the gateway; -1 off every lane
    float laneAlignment = 0.0f; // cosine between the gateway's heading and that lane's travel
    float laneHeading = 0.0f;   // the lane's travel, degrees
    float height = 0.0f;        // the lane's height under the gateway (the ground's when off a lane)
    int nearestLight = -1;      // index into the network's lights
    float lightDistance = std::numeric_limits<float>::infinity();
};

GatewayPlacement placeGateway(const MapData& map, const RoadNetwork& net, const GatewayData& gateway);

// The node a map names: a hand-placed node's id, or a node's object name with or without
// its "Node " prefix. -1 when there is none.
int findNamedNode(const RoadNetwork& net, const std::string& name);

}  // namespace maps
