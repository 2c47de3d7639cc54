// Load and build time of every shipped map: parse + validate, the road network alone, and
// the whole headless world (objects built, then the scene activated so every collider
// enters the Bullet world) with the pedestrians' navigation mesh, and the first frame after
// it. `load_ms_<map>` is what a player waits for: the map scene as the game builds it (world,
// car, HUD, activities, traffic), activated and its first frame run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "HeadlessRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "scenes/MapScene.h"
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

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The parts of the world's build, printed with the map's file stem after each name.
bool measureParts(const std::string& path, const std::string& stem) {
    std::optional<maps::MapData> map;
    const double load = bestMs(10, [&] { map = maps::loadMap(path); });
    if (!map) return false;
    const double validate = bestMs(10, [&] { (void)maps::validateMap(*map); });
    const double network = bestMs(10, [&] { (void)maps::buildRoadNetwork(*map); });
    size_t objects = 0;
    double activate = 0.0, firstFrame = 0.0, navMesh = 0.0;
    const double build = bestMs(5, [&] {
        engine::Engine eng;
        auto scene = std::make_unique<engine::Scene>("map", map->scene);
        const maps::MapWorld world = maps::buildMapWorld(*scene, *map);
        objects = scene->componentCount();
        // As the map scene does: no walkable-area mesh for a map without pedestrians.
        if (!world.pedestrianPaths.empty() || !world.chatGroups.empty())
            navMesh = bestMs(1, [&] { (void)maps::buildMapNavMesh(*map, world); });
        const auto t0 = std::chrono::steady_clock::now();
        eng.scenes().setActive(std::move(scene));
        activate = msSince(t0);
        // The first frame runs the first physics step with every collider in the world.
        const auto t1 = std::chrono::steady_clock::now();
        eng.frame(1.0f / 60.0f);
        firstFrame = msSince(t1);
    });
    std::printf("components_%s: %zu\n", stem.c_str(), objects);
    std::printf("parse_ms_%s: %.2f\n", stem.c_str(), load);
    std::printf("validate_ms_%s: %.2f\n", stem.c_str(), validate);
    std::printf("road_network_ms_%s: %.2f\n", stem.c_str(), network);
    std::printf("world_build_and_activate_ms_%s: %.2f\n", stem.c_str(), build);
    std::printf("activate_ms_%s: %.2f\n", stem.c_str(), activate);
    std::printf("first_frame_ms_%s: %.2f\n", stem.c_str(), firstFrame);
    // The pedestrians' walkable-area mesh is built with the world (inside the build); 0 for a
    // map without pedestrians.
    std::printf("nav_mesh_ms_%s: %.2f\n", stem.c_str(), navMesh);
    return true;
}

// The whole map scene, as a PLAY on the map selection builds it; the scene before it is torn
// down outside the timing.
double sceneLoadMs(int sceneIndex, const std::string& path) {
    bench::HeadlessRun run("maps");
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto scene = std::make_unique<engine::Scene>("map", sceneIndex);
        scenes::buildMapScene(*scene, sceneIndex, path);
        run.engine->scenes().setActive(std::move(scene));
        run.engine->frame(1.0f / 60.0f);
        best = std::min(best, msSince(t0));
        run.engine->scenes().setActive(std::make_unique<engine::Scene>("empty", 0));
    }
    return best;
}

}  // namespace

int main() {
    int failed = 0;
    std::string headline;
    for (const scenes::MapSceneEntry& e : scenes::MapScenes) {
        const std::string path = scenes::mapPath(e.scene);
        const std::string stem = std::filesystem::path(e.file).stem().string();
        if (!std::filesystem::exists(path)) {
            std::printf("%s: not shipped (%s)\n", e.name, path.c_str());
            continue;
        }
        if (!measureParts(path, stem)) {
            std::printf("%s: does not load\n", e.name);
            ++failed;
            continue;
        }
        char line[128];
        std::snprintf(line, sizeof line, "load_ms_%s: %.2f\n", stem.c_str(), sceneLoadMs(e.scene, path));
        headline += line;
    }
    std::fputs(headline.c_str(), stdout);
    return failed ? 1 : 0;
}
