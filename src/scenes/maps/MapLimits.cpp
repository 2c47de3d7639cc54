/*
 * Measures a parsed map against the fixed bounds and appends a problem, with a path into the map
 * file, for each bound it finds broken. A small collector remembers whether anything failed while
 * counts, sizes and summed lengths are checked. Only when all of those hold does a second stage
 * estimate the triangles, reusing the terrain samples and the road and kerb lengths from the first
 * stage. Where a list of buildings, trees or points is over its limit, its entries are skipped or
 * cut off, so an oversized map does not make the check itself slow.
 */
#include "scenes/maps/MapLimits.h"

#include "scenes/maps/BuildingFacade.h"

#include <cmath>
#include <string>

namespace maps {
namespace {

// Rough triangle counts of what the world builder makes of each thing.
constexpr int64_t TrianglesPerTree = 48;
constexpr int64_t TrianglesPerProp = 36;
constexpr int64_t TrianglesPerRoadMetre = 8;  // surface, kerbs and pavements, sampled finely
constexpr int64_t TrianglesPerKerbMetre = 6;  // a crowned top and its two sides, block by block

// Prints whole numbers. The 1e30 used below for a step that is not finite takes 31 digits, which
// just fits beside the terminator; snprintf cuts off anything longer.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Keeps a reference to the caller's list and must not outlive it. Problems already in that list do
// not affect ok, which turns false at the first failure recorded here and is never set back.
class LimitCheck {
public:
    explicit LimitCheck(std::vector<Problem>& out) : out_(out) {}

    // The limit itself is allowed: 500 roads pass, 501 fail.
    void count(const std::string& path, size_t n, size_t limit, const char* what) {
        if (n > limit) fail(path, std::to_string(n) + " " + what + " (at most " + std::to_string(limit) + ")");
    }
    // The test is negated so that NaN fails too. Zero is refused, the maximum is accepted.
    void range(const std::string& path, float v, float max, const char* what) {
        if (!(v > 0.0f && v <= max)) fail(path, what + std::string(" ") + num(v) + " m is outside 0 to " + num(max) + " m");
    }
    void fail(const std::string& path, const std::string& message) {
        ok = false;
        out_.push_back({path, "beyond the map limits: " + message});
    }
    bool ok = true;

private:
    std::vector<Problem>& out_;
};

// Explicit rows take precedence over size and cell size: 3 rows of 4 heights count as 12. The
// first row stands for the width of them all.
int64_t terrainSamples(const TerrainData& t) {
    if (!t.rows.empty()) return int64_t(t.rows.size()) * int64_t(t.rows.front().size());
    // A zero, negative or NaN cell size counts as no samples, which also keeps the divisions below
    // from dividing by zero.
    if (!(t.cellSize > 0.0f)) return 0;
    // Samples sit on both ends of a side, hence the extra one: 100 m in cells of 2 m gives 51.
    const double w = std::floor(std::max(double(t.size.x), 0.0) / t.cellSize) + 1.0;
    const double d = std::floor(std::max(double(t.size.y), 0.0) / t.cellSize) + 1.0;
    // The product is formed in double and capped, because converting a double beyond the range of
    // int64_t is undefined.
    return w * d > 1e18 ? INT64_MAX : int64_t(w * d);
}

}  // namespace

bool checkMapLimits(const MapData& map, std::vector<Problem>& out) {
    LimitCheck c(out);
    const int64_t samples = terrainSamples(map.terrain);
    if (samples > MapLimits::TerrainSamples)
        c.fail("/terrain", num(double(samples)) + " height samples (at most " + num(MapLimits::TerrainSamples) + ")");
    c.count("/terrain/hills", map.terrain.hills.size(), MapLimits::TerrainFeatures, "hills");
    c.count("/terrain/flats", map.terrain.flats.size(), MapLimits::TerrainFeatures, "flat areas");

    c.count("/roads", map.roads.size(), MapLimits::Roads, "roads");
    size_t points = 0;
    double length = 0.0;
    for (size_t r = 0; r < map.roads.size(); ++r) {
        const std::vector<RoadPoint>& pts = map.roads[r].points;
        const std::string path = "/roads/" + std::to_string(r) + "/points";
        points += pts.size();
        c.count(path, pts.size(), MapLimits::PointsPerRoad, "points");
        // The road has just been reported, so its steps are not walked. Its points still count
        // towards the total, its length does not.
        if (pts.size() > MapLimits::PointsPerRoad) continue;
        for (size_t i = 1; i < pts.size(); ++i) {
            const float step = glm::length(pts[i].xz - pts[i - 1].xz);
            // A step that is not finite counts as 1e30, which pushes the total past the limit.
            // Adding NaN instead would make the later comparison false and let the map through.
            length += std::isfinite(step) ? double(step) : 1e30;
            // Two points on one spot give the road no direction there.
            if (!(step >= MapLimits::MinRoadStep))
                c.fail(path + "/" + std::to_string(i), "the same place as the point before it");
        }
    }
    // Roads can each pass alone and still be too much together: 500 roads of 2000 points would
    // make 1000000, against 20000 allowed in all.
    c.count("/roads", points, MapLimits::RoadPoints, "road points in all");
    if (length > double(MapLimits::RoadLength))
        c.fail("/roads", num(length) + " m of road (at most " + num(MapLimits::RoadLength) + " m)");
    c.count("/nodes", map.nodes.size(), MapLimits::Nodes, "nodes");
    c.count("/junctions", map.junctions.size(), MapLimits::Junctions, "junctions");

    c.count("/buildings", map.buildings.size(), MapLimits::Buildings, "buildings");
    // An oversized list gets its one problem above and not thousands more for its entries.
    if (map.buildings.size() <= MapLimits::Buildings)
        for (size_t i = 0; i < map.buildings.size(); ++i) {
            const BuildingData& b = map.buildings[i];
            const std::string path = "/buildings/" + std::to_string(i);
            c.range(path + "/height", b.height, MapLimits::BuildingHeight, "height");
            // Testing the longer side is enough for the maximum: 20 by 600 m fails because of the
            // 600.
            c.range(path + "/size", std::max(b.size.x, b.size.y), MapLimits::BuildingSide, "side");
        }
    c.count("/trees", map.trees.size(), MapLimits::Trees, "trees");
    if (map.trees.size() <= MapLimits::Trees)
        for (size_t i = 0; i < map.trees.size(); ++i)
            c.range("/trees/" + std::to_string(i) + "/height", map.trees[i].height, MapLimits::TreeHeight, "height");
    c.count("/furniture", map.furniture.size(), MapLimits::Furniture, "pieces of street furniture");

    c.count("/kerbs", map.kerbs.size(), MapLimits::Places, "kerbs");
    double kerbLength = 0.0;
    // Stops at the cap instead of skipping the list. The length is then only partial, but the
    // count has already failed the map.
    for (size_t i = 0; i < map.kerbs.size() && i < MapLimits::Places; ++i) {
        const std::vector<Vec2>& pts = map.kerbs[i].points;
        c.count("/kerbs/" + std::to_string(i) + "/points", pts.size(), MapLimits::PointsPerPath, "points");
        for (size_t k = 1; k < pts.size() && k < MapLimits::PointsPerPath; ++k) {
            const float step = glm::length(pts[k] - pts[k - 1]);
            kerbLength += std::isfinite(step) ? double(step) : 1e30;
        }
    }
    // Kerbs have no length limit of their own and share the 200 km of the roads, counted
    // separately.
    if (kerbLength > double(MapLimits::RoadLength))
        c.fail("/kerbs", num(kerbLength) + " m of kerbs (at most " + num(MapLimits::RoadLength) + " m)");
    c.count("/zones", map.zones.size(), MapLimits::Places, "zones");
    c.count("/starts", map.starts.size(), MapLimits::Places, "start points");
    c.count("/checkpoints", map.checkpoints.size(), MapLimits::Places, "checkpoints");
    c.count("/parkingSpaces", map.parkingSpaces.size(), MapLimits::Places, "parking spaces");
    c.count("/gateways", map.gateways.size(), MapLimits::Places, "gateways");
    c.count("/traffic/removalZones", map.traffic.removalZones.size(), MapLimits::Places, "removal zones");
    c.count("/crossings", map.crossings.size(), MapLimits::Places, "crossings");
    c.count("/chatGroups", map.chatGroups.size(), MapLimits::Places, "chat groups");
    c.count("/pedestrianPaths", map.pedestrianPaths.size(), MapLimits::Places, "pedestrian paths");
    for (size_t i = 0; i < map.pedestrianPaths.size() && i < MapLimits::Places; ++i)
        c.count("/pedestrianPaths/" + std::to_string(i) + "/points", map.pedestrianPaths[i].points.size(),
                MapLimits::PointsPerPath, "points");
    for (size_t i = 0; i < map.chatGroups.size() && i < MapLimits::Places; ++i)
        c.count("/chatGroups/" + std::to_string(i) + "/places", map.chatGroups[i].places.size(), MapLimits::Places,
                "places");
    c.count("/walkable", map.walkable.size(), MapLimits::Places, "walkable areas");
    for (size_t i = 0; i < map.walkable.size() && i < MapLimits::Places; ++i)
        c.count("/walkable/" + std::to_string(i) + "/points", map.walkable[i].points.size(), MapLimits::WalkableCorners,
                "corners");
    if (!c.ok) return false;  // the estimate below assumes sane counts

    int64_t buildingTriangles = 0;
    for (const BuildingData& b : map.buildings) buildingTriangles += facadeTriangles(b);
    // A terrain sample counts as two triangles, roughly one grid cell. As an example, 1000 trees
    // add 48000 and 10 km of road adds 80000. The casts of the two lengths stay in range because
    // the return above has already ruled out totals beyond 200 km.
    const int64_t triangles = 2 * samples + buildingTriangles +
                              TrianglesPerTree * int64_t(map.trees.size()) +
                              TrianglesPerProp * int64_t(map.furniture.size()) +
                              TrianglesPerRoadMetre * int64_t(length) + TrianglesPerKerbMetre * int64_t(kerbLength);
    if (triangles > MapLimits::Triangles)
        c.fail("", "about " + num(double(triangles)) + " triangles to build (at most " + num(MapLimits::Triangles) + ")");
    return c.ok;
}

}  // namespace maps
