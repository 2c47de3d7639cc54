#pragma once
// What the map's road centre lines become: edges between junctions, the junctions with
// their arms and traffic lights, and the directed road-node graph along every lane
// (drive on the right, nodes about 20 m apart, turn-arounds at road ends). Plain data,
// built without a scene so the validator and the map renderer share it.
#include <string>
#include <vector>

#include "scenes/maps/MapData.h"

namespace maps {

// A stretch of one road between two junctions (or a road end): the centre line with
// heights, from junction point to junction point.
struct RoadEdge {
    int road = -1;
    std::vector<Vec3> points;
    int startJunction = -1, endJunction = -1;  // -1: a road end (or a closed loop without junctions)
    bool loop = false;  // a closed road with no junction: the points wrap round
    float width = 7.0f, pavement = 3.0f;
    int lanes = 1;       // per direction; 0 for a car park
    bool carPark = false;
};

struct JunctionInfo {
    Vec3 position{0.0f};
    float radius = 8.0f;  // edges stop this far from the centre
    int arms = 0;
    bool lights = false;
};

struct GraphNode {
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};  // faces the next node
    int next = -1;
    std::vector<int> connected;
    int road = -1;      // -1 for nodes placed by hand
    int junction = -1;  // the junction this node is the approach to, else -1
    std::string name;
};

// Cars wait for a light on the last stretch of their lane before the junction's mouth. A
// car stops as its sensor (2 m ahead of its nose) first touches the zone, so a short zone
// keeps the first car of a queue close to the line.
inline constexpr float StopZoneLength = 3.0f;
// Shorter than this a lane has no room for a waiting car, and the light no zone there.
inline constexpr float MinStopZoneLength = 2.0f;

// Where the cars of one approach lane stop for a light: one lane wide, ending at the
// stop line (the junction's mouth).
struct StopZone {
    int node = -1;           // the lane's last node before the junction
    Vec3 centre{0.0f};       // on the lane, at its height
    float heading = 0.0f;    // the lane's travel
    float length = 0.0f;     // along the lane; below MinStopZoneLength when the lane is too short
    float width = 3.5f;      // one lane
};

struct LightSpot {
    Vec3 position{0.0f};
    float heading = 0.0f;  // faces the cars that approach it
    int junction = -1;
    int group = 0;         // lights of opposite approaches share a group
    int node = -1;         // the approach node of its first (kerb-side) lane
    std::vector<StopZone> lanes;  // every incoming lane of its approach, kerb side first
};

struct RoadNetwork {
    std::vector<RoadEdge> edges;
    std::vector<JunctionInfo> junctions;
    std::vector<GraphNode> nodes;
    std::vector<LightSpot> lights;
    // Junction or hand-node problems found while building (path and message).
    std::vector<Problem> problems;

    float totalRoadLength() const;
};

RoadNetwork buildRoadNetwork(const MapData& map);

// The rules traffic relies on: links point at existing nodes, never at the node itself,
// branches hold no duplicates, and each node faces its next node.
std::vector<Problem> checkGraphRules(const std::vector<GraphNode>& nodes);

// Lane width of a road (its width shared by the lanes of both directions).
inline float laneWidth(const RoadData& r) { return r.width / float(2 * std::max(r.lanes, 1)); }

}  // namespace maps
