// libFuzzer target: any bytes as a map file through the game's own reading and checking
// (parse, limits, validation). It must never crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::log::setPrintLevel(engine::log::Level::Error), true);
    (void)quiet;
    if (size > maps::MapLimits::FileBytes) return -1;  // the loader refuses these unread
    std::vector<maps::Problem> problems;
    maps::checkMap(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
    return 0;
}
