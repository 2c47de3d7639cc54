#pragma once
// The shipped map, read once per test program, and its raw JSON text for tests that
// break it on purpose.
#include <fstream>
#include <sstream>
#include <string>

#include "scenes/maps/MapData.h"

namespace maptest {

inline std::string shippedMapPath() { return maps::mapsFolder() + "/mountain_city.json"; }

inline std::string shippedMapText() {
    std::ifstream in(shippedMapPath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline const maps::MapData& shippedMap() {
    static const maps::MapData map = [] {
        auto m = maps::loadMap(shippedMapPath());
        return m ? *m : maps::MapData{};
    }();
    return map;
}

}  // namespace maptest
