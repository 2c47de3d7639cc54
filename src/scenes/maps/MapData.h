#pragma once
// A map as read from assets/maps/<name>.json: terrain features, road centre lines, props,
// the gas station, activity zones, start points and the reserved activity data. Plain
// values only; loadMap never throws and names the file and JSON path of every problem.
#include <cstddef>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"

namespace maps {

using engine::Vec2;
using engine::Vec3;

// A smooth bump (cosine profile) of the given height over a disc; negative digs a valley.
struct HillFeature {
    Vec2 centre{0.0f};
    float radius = 100.0f;
    float height = 10.0f;
};

// A rectangle levelled to one height (the town), blended into the hills over `blend` metres.
struct FlatArea {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    float height = 0.0f;
    float blend = 60.0f;
};

// Keeps a typo in a size from asking for gigabytes of heights.
inline constexpr int MaxTerrainSamples = 4096;

struct TerrainData {
    Vec2 origin{0.0f};   // world (x, z) of sample (0, 0)
    Vec2 size{1000.0f};  // extent along X and Z
    float cellSize = 4.0f;
    float baseHeight = 0.0f;
    std::vector<HillFeature> hills;
    std::vector<FlatArea> flats;
    // Optional explicit samples, one row per Z line; replaces base, hills and flats.
    std::vector<std::vector<float>> rows;
};

struct RoadPoint {
    Vec2 xz{0.0f};
    std::optional<float> height;  // none: the terrain height under the point
};

struct RoadData {
    std::string name;
    std::vector<RoadPoint> points;
    int lanes = 1;          // per direction
    float width = 7.0f;     // kerb to kerb
    float pavement = 3.0f;  // each side; 0 for a country road (a low verge instead)
    bool closed = false;    // the last point joins the first
    // A car park: a paved area with no lanes, no markings and no traffic, where parking
    // spaces may lie.
    bool carPark = false;
};

// A junction placed by hand where roads cross without sharing a point in the file.
struct JunctionData {
    Vec2 position{0.0f};
    std::optional<bool> lights;  // none: lights exactly at four-way junctions
};

// A road node placed by hand (a forecourt loop, a car park lane), linked to others by id.
struct NodeData {
    std::string id;
    Vec2 position{0.0f};
    std::optional<float> height;
    std::string next;  // empty: none
    std::vector<std::string> connected;
};

struct BuildingData {
    Vec2 centre{0.0f};
    Vec2 size{20.0f};  // footprint along its own X and Z
    float yaw = 0.0f;
    float height = 10.0f;
    Vec3 colour{0.8f};
};

struct TreeData {
    Vec2 position{0.0f};
    float height = 8.0f;
};

struct FurnitureData {
    enum class Kind { Lamp, Bench };
    Kind kind = Kind::Lamp;
    Vec2 position{0.0f};
    float yaw = 0.0f;
};

// Red-and-white kerbs along a line (a circuit's corner edges): flat blocks a few
// centimetres high on whatever surface lies under them, driven over as kerbs.
inline constexpr float MinKerbWidth = 0.3f, MaxKerbWidth = 3.0f;
struct KerbData {
    std::vector<Vec2> points;  // the kerb's centre line
    float width = 1.0f;
};

// A box on the ground: centre (x, z), yaw and size; its height follows the terrain.
struct ZoneBox {
    Vec2 centre{0.0f};
    float yaw = 0.0f;
    Vec3 size{8.0f, 3.0f, 8.0f};
};

struct GasStationData {
    Vec2 position{0.0f};
    float heading = 0.0f;  // the way the forecourt faces (towards its road)
    int pumps = 4;
    ZoneBox zone;          // the refuel zone, relative to the station
};

struct StartPoint {
    enum class Kind { Normal, Race, Drag, Parking };
    Kind kind = Kind::Normal;
    Vec2 position{0.0f};
    float heading = 0.0f;
};

struct ZoneData {
    enum class Kind { Challenge, Parking };
    Kind kind = Kind::Challenge;
    ZoneBox box;
    int track = 0;
    // Where the runs that start at the normal start point start instead when picked in this
    // zone (a challenge zone's fuel and distance runs), so START keeps the car near it.
    std::optional<StartPoint> start;
};

struct CheckpointData {
    ZoneBox box;
    bool finishLine = false;
};

struct DragStripData {
    bool present = false;
    ZoneBox startLine, startPosition, finishLine;
    Vec2 opponentStart{0.0f};
    float heading = 0.0f;
};

struct ParkingSpaceData {
    Vec2 centre{0.0f};
    float yaw = 0.0f;
    Vec2 size{2.6f, 5.2f};
};

// A traffic spawn point on a lane. Without a target the builder takes the first node
// ahead on the gateway's own lane.
struct GatewayData {
    Vec2 position{0.0f};
    float heading = 0.0f;
    std::string target;            // a hand node's id or a generated node's name; empty: resolved
    Vec3 size{3.5f, 3.0f, 8.0f};   // the volume that must be clear before a car is placed
};

// Challenge codes run from 1 to this; each has a name in a map file's `activities`.
inline constexpr int ActivityCodes = 7;
inline constexpr std::array<const char*, ActivityCodes + 1> ActivityNames{
    "", "race", "dragRace", "lowestConsumption", "highestConsumption", "distance", "distanceAmongTraffic", "parking"};

// How many catalogue cars there are (car indices 0 to CatalogueCars - 1).
inline constexpr int CatalogueCars = 9;
// Bounds that keep a typo from asking for thousands of cars or a timer that never rests.
inline constexpr int MaxTrafficPool = 64;
inline constexpr int MaxTrafficCarEntries = 32;
inline constexpr float MinSpawnRate = 0.02f, MaxSpawnRate = 60.0f;
inline constexpr std::size_t MaxGateways = 256;
inline constexpr std::size_t MaxRemovalZones = 64;

// The map's traffic: where its spawn points come from, the pool, the models and the
// removal zones that take a car off the road.
struct TrafficData {
    enum class SpawnType { Manual, Auto };
    SpawnType spawnType = SpawnType::Manual;
    int poolSize = 10;
    std::vector<int> cars{0, 1, 2, 3, 4, 5, 6, 7, 8};
    float spawnRate = 0.19f;  // seconds between spawn ticks
    std::vector<ZoneBox> removalZones;
};

struct PathData {
    std::vector<Vec2> points;
};

// A square or plaza where people walk: a convex outline on the ground.
struct WalkableAreaData {
    std::vector<Vec2> points;
};

inline constexpr int MaxPedestrianPool = 200;

// The map's pedestrians: the pool of wanderers the spawner places on the paths.
struct PedestrianData {
    int poolSize = 50;
};

struct ChatGroupData {
    Vec2 focus{0.0f};
    std::vector<Vec2> places;
};

struct MapData {
    std::string file;  // file name the map came from, for messages
    std::string name;
    int scene = -1;
    int track = 0;
    // A fuel run that covers less than this ends as too short: it pays and stores nothing.
    float fuelRunMinimumKm = 1.0f;
    // The distance that pays exactly the distance runs' reference coins and experience.
    float referenceDistanceKm = 6.0f;
    // Race times (seconds, ascending) of the checkpoint race's pay bands: at most the first
    // pays the top reward, then each later one pays less.
    std::array<float, 4> raceTimes{150.0f, 185.0f, 215.0f, 260.0f};
    // The activities this map offers, by challenge code 1 to 7 (the map selection's tick
    // order). A file without a list offers each one its data supports.
    std::array<bool, ActivityCodes + 1> activities{false, true, true, true, true, true, true, true};
    bool activitiesListed = false;
    TerrainData terrain;
    std::vector<RoadData> roads;
    std::vector<JunctionData> junctions;
    std::vector<NodeData> nodes;
    std::vector<BuildingData> buildings;
    std::vector<TreeData> trees;
    std::vector<FurnitureData> furniture;
    std::vector<KerbData> kerbs;
    std::optional<GasStationData> gasStation;
    std::vector<ZoneData> zones;
    std::vector<StartPoint> starts;
    // Reserved for the activities and the traffic and pedestrians that use them.
    std::vector<CheckpointData> checkpoints;
    DragStripData dragStrip;
    std::vector<ParkingSpaceData> parkingSpaces;
    std::vector<GatewayData> gateways;
    TrafficData traffic;
    std::vector<PathData> pedestrianPaths;
    std::vector<ChatGroupData> chatGroups;
    std::vector<ZoneBox> crossings;
    std::vector<WalkableAreaData> walkable;
    PedestrianData pedestrians;

    const StartPoint* start(StartPoint::Kind kind) const;
    bool offers(int code) const { return code >= 1 && code <= ActivityCodes && activities[size_t(code)]; }
};

// One problem found in a map: its JSON path ("/roads/3/points/2") and what is wrong.
struct Problem {
    std::string path;
    std::string message;
};

// Parses a map text; every problem is appended to `problems` (none means a clean parse).
// `file` only names the source in messages.
std::optional<MapData> parseMap(const std::string& text, const std::string& file, std::vector<Problem>& problems);
// A map file's text: a regular file within the size limit, or false with the reason.
bool readMapFile(const std::string& path, std::string& text, std::string& error);
// Parses and validates a map text: the one verdict of the game and of mapcheck. The map
// comes back when it parsed; it is fit to play only when `problems` stays empty.
std::optional<MapData> checkMap(const std::string& text, const std::string& file, std::vector<Problem>& problems);
// Reads and checks a file; logs each problem as "file: /path: message" and returns none
// on any problem (copied to `problems` when given).
std::optional<MapData> loadMap(const std::string& path, std::vector<Problem>* problems = nullptr);
// The shipped maps folder.
std::string mapsFolder();

// Direction of a heading in degrees (0 along +Z, 90 along +X).
Vec3 headingDirection(float headingDegrees);

}  // namespace maps
