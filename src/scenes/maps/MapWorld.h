#pragma once
// Builds a map's scene objects from MapData: terrain mesh and heightfield, road surfaces
// with kerbs and markings (mesh colliders), buildings, trees, lamps, the gas station,
// the zone triggers, the start points, the traffic lights with a stop zone on every lane
// into their junction, the road-node graph under "Nodes", and the traffic's gateways and
// removal zones. Only constructs objects, so it is safe on the loading thread.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMesh.h"
#include "scenes/maps/MapData.h"

namespace engine {
class Scene;
}
namespace traffic {
class ESNodeManager;
}

namespace maps {

struct ZoneObject {
    ZoneData::Kind kind = ZoneData::Kind::Challenge;
    int track = 0;
    engine::Ref<engine::Object> object;  // carries the trigger BoxCollider
    engine::Ref<engine::Object> start;   // the zone's own start point, if the map gives one
};

// What the builder made, for the components that attach to it.
struct MapWorld {
    engine::Ref<engine::Object> root;      // "Map"
    engine::Ref<engine::Object> terrain;   // "Terrain"
    engine::Ref<engine::Object> roads;     // "Roads"
    engine::Ref<engine::Object> nodes;     // "Nodes" (top level)
    engine::Ref<engine::Object> gasStation;
    engine::Ref<engine::Object> gasZone;   // refuel trigger
    std::vector<ZoneObject> zones;         // challenge and parking triggers, in file order
    engine::Ref<engine::Object> startNormal, startRace, startDrag, startParking;
    std::vector<engine::Ref<traffic::ESNodeManager>> roadNodes;  // graph order
    std::vector<engine::Ref<engine::Object>> trafficLights;  // under "TrafficLights", one per approach
    // Traffic spawn points ("Gateway", file order) under "Map/Gateways" (the map scene
    // moves that group to the top level), and the removal zones ("DestroyAi") under
    // "Map/RemovalZones".
    engine::Ref<engine::Object> gatewayGroup;
    std::vector<engine::Ref<engine::Object>> gateways, removalZones;
    // Reserved activity objects (triggers switched off until their activity runs).
    std::vector<engine::Ref<engine::Object>> checkpoints, parkingSpaces, crossings;
    engine::Ref<engine::Object> dragStartLine, dragStartPosition, dragFinishLine, dragOpponentStart;
    float roadLength = 0.0f;  // metres of road centre line
    // The world's box: the terrain's extent (walled in along its edges) and a floor well
    // under its lowest ground. A car outside it has fallen out of the world.
    Vec2 boundsMin{0.0f}, boundsMax{0.0f};
    float floorY = 0.0f;
    // The pedestrians' places: paths ("Path" objects of nodes), chatting groups and the
    // walkable triangles the navigation mesh is built from.
    std::vector<engine::Ref<engine::Object>> pedestrianPaths, chatGroups;
    engine::NavGeometry walkable;

    engine::Object* start(StartPoint::Kind kind) const;
};

// Tag on every zone trigger the map places (gas, challenge, parking).
inline constexpr const char* MapTriggerTag = "MapTrigger";
// Names of the ground a wheel can stand on besides the road: the open terrain, and the
// kerbs with the pavement corners of junctions.
inline constexpr const char* TerrainName = "Terrain";
inline constexpr const char* KerbsName = "Kerbs";
inline constexpr const char* CornersName = "Corners";
// The group of the map's red-and-white kerbs (each one a "Kerbs" mesh).
inline constexpr const char* RaceKerbsName = "Race Kerbs";
// What lights up after dark (the town's lit windows and lamp heads), under "Map": switched
// on from dusk to dawn. Not built at the lowest graphics quality.
inline constexpr const char* NightLightsName = "Night Lights";

MapWorld buildMapWorld(engine::Scene& scene, const MapData& map);

}  // namespace maps
