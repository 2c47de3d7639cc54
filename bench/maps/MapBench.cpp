// Load and build time of the shipped map: parse + validate, the road network alone, and
// the whole headless world (objects built, then the scene activated so every collider
// enters the Bullet world) with the pedestrians' navigation mesh, and the first frame after it.
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapNavigation.h"
#include "scenes/maps/MapValidation.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/maps/RoadNetwork.h"

namespace {

template <class F>
double bestMs(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    const std::string path = maps::mapsFolder() + "/mountain_city.json";
    std::optional<maps::MapData> map;
    const double load = bestMs(10, [&] { map = maps::loadMap(path); });
    if (!map) return 1;
    const double validate = bestMs(10, [&] { (void)maps::validateMap(*map); });
    const double network = bestMs(10, [&] { (void)maps::buildRoadNetwork(*map); });
    size_t objects = 0;
    double activate = 0.0, firstFrame = 0.0, navMesh = 0.0;
    const double build = bestMs(5, [&] {
        engine::Engine eng;
        auto scene = std::make_unique<engine::Scene>("map", 2);
        const maps::MapWorld world = maps::buildMapWorld(*scene, *map);
        objects = scene->componentCount();
        navMesh = bestMs(1, [&] { (void)maps::buildMapNavMesh(*map, world); });
        const auto t0 = std::chrono::steady_clock::now();
        eng.scenes().setActive(std::move(scene));
        activate = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // The first frame runs the first physics step with every collider in the world.
        const auto t1 = std::chrono::steady_clock::now();
        eng.frame(1.0f / 60.0f);
        firstFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    });
    std::printf("components in the built map: %zu\n", objects);
    std::printf("load_ms: %.2f\n", load);
    std::printf("validate_ms: %.2f\n", validate);
    std::printf("road_network_ms: %.2f\n", network);
    std::printf("build_and_activate_ms: %.2f\n", build);
    std::printf("activate_ms: %.2f\n", activate);
    std::printf("first_frame_ms: %.2f\n", firstFrame);
    // The pedestrians' walkable-area mesh is built with the world (inside build_and_activate).
    std::printf("nav_mesh_ms: %.2f\n", navMesh);
    std::printf("load_with_nav_mesh_ms: %.2f\n", load + validate + build);
    return 0;
}
