/*
 * Builds the pedestrian navigation mesh from a world's walkable triangles, times the build, and
 * logs either the polygon count or the reason for failure.
 */
#include "scenes/maps/MapNavigation.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"

namespace maps {

// The map supplies only its file name for the log; the geometry comes from the world, which must
// be built first.
std::unique_ptr<engine::NavMesh> buildMapNavMesh(const MapData& map, const MapWorld& world) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string why;
    std::unique_ptr<engine::NavMesh> mesh = engine::NavMesh::build(world.walkable, engine::NavBuildSettings{}, &why);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!mesh) {
        engine::log::warn("map", "'" + map.file + "': no walkable area for pedestrians: " + why);
        return nullptr;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "walkable area: %d polygons from %zu triangles in %.0f ms", mesh->polygonCount(),
                  world.walkable.triangleCount(), ms);
    engine::log::info("map", "'" + map.file + "' " + buf);
    return mesh;
}

}  // namespace maps
