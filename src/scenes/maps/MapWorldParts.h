#pragma once
// Pieces of the map world builder shared by its source files: the look constants, small
// mesh and trigger helpers, the surface-height query and one builder per part of the map.
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/models/MeshBuilder.h"

namespace engine {
class Scene;
}

namespace maps {

struct RoadNetwork;
struct RoadEdge;
struct JunctionInfo;
struct TerrainGrid;

namespace detail {

using engine::Object;
using engine::Vec4;

inline const Vec3 Up(0.0f, 1.0f, 0.0f);
inline constexpr float KerbHeight = 0.15f;
inline const Vec4 White{0.93f, 0.93f, 0.90f, 1.0f};

engine::Quat yawRotation(float degrees);
// A mesh renderer with a white material (vertex colours give the look) and, optionally,
// a mesh collider of the same triangles.
Object& meshObject(engine::Scene& scene, const char* name, Object* parent, scenes::MeshBuilder& mb, bool collide,
                   float depthOffset = 0.0f);
// A trigger box on the ground, tagged for the zone components, on the layer casts skip.
Object& triggerBox(engine::Scene& scene, const std::string& name, Object* parent, const ZoneBox& b, float y,
                   const char* tag);
// A painted rectangle outline marking a zone on the ground (child of the zone object).
void zoneMarking(engine::Scene& scene, Object& zone, const Vec3& size, const Vec4& colour);

// Where a road meets a junction: its kerb points, the outer edges of its pavements (the
// same sides) and its direction into the junction.
struct ArmEnd {
    Vec3 edge[2];
    Vec3 outer[2];
    Vec3 inward;
    bool paved = true;
};
// The outline of the pavement round the corner from arm `a`'s side 1 to arm `b`'s side 0.
std::vector<Vec3> cornerOutline(const ArmEnd& a, const ArmEnd& b, float radius);
// One corner's pavement (at kerb height) and the kerb along the junction floor.
struct CornerPiece {
    std::vector<Vec3> outline;
    Vec3 kerbFrom, kerbTo;
};
std::vector<CornerPiece> cornerPieces(const JunctionInfo& info, const std::vector<ArmEnd>& ends);
// An edge between its junctions: centre line, kerb lines and pavement outer edges
// (left and right of travel). False when the edge is too short to draw.
struct EdgeLines {
    std::vector<Vec3> centre, left, right, outerLeft, outerRight;
};
bool edgeLines(const RoadNetwork& net, const RoadEdge& edge, EdgeLines& out);
// Every junction's arm ends, in junction order.
std::vector<std::vector<ArmEnd>> junctionArms(const RoadNetwork& net);

// Height of whatever a thing placed at p stands on: a road, its pavement, or the ground.
class Surface {
public:
    Surface(const RoadNetwork& net, const TerrainGrid& g) : net_(net), g_(g) {}
    float at(Vec2 p) const;
    float ground(Vec2 p) const;

private:
    const RoadNetwork& net_;
    const TerrainGrid& g_;
};

void buildTerrain(engine::Scene& scene, Object& root, const TerrainGrid& g, const RoadNetwork& net, MapWorld& world);
// `detailed`: with stop lines at lit junctions and kerb stones along the pavements.
void buildRoads(engine::Scene& scene, Object& root, const MapData& map, const RoadNetwork& net, MapWorld& world,
                bool detailed);
// `night`: the group of what lights up after dark (lit windows, lamp glows), switched on and
// off as a whole; nullptr builds the plain look of the lowest quality, without either.
void buildBuildings(engine::Scene& scene, Object& root, const MapData& map, const TerrainGrid& g,
                    const RoadNetwork& net, Object* night);
void buildProps(engine::Scene& scene, Object& root, const MapData& map, const Surface& g, const RoadNetwork& net,
                Object* night);
// The red-and-white kerbs of the map's `kerbs` list, under "Race Kerbs".
void buildKerbs(engine::Scene& scene, Object& root, const MapData& map, const Surface& g);
void buildGasStation(engine::Scene& scene, Object& root, const GasStationData& gs, const TerrainGrid& g, MapWorld& world);

}  // namespace detail
}  // namespace maps
