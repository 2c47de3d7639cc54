// libFuzzer target: a map that passes every check is built into a headless scene, as the
// game would build it (terrain, roads, graph, props, triggers on a real Bullet world).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLimits.h"
#include "scenes/maps/MapWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::log::setPrintLevel(engine::log::Level::Error), true);
    (void)quiet;
    if (size > maps::MapLimits::FileBytes) return -1;
    std::vector<maps::Problem> problems;
    const auto map = maps::checkMap(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
    if (!map || !problems.empty()) return 0;  // the game would not build it
    engine::Scene scene("fuzz", 2);
    maps::buildMapWorld(scene, *map);
    return 0;
}
