// mapcheck FILE: loads a map and prints every problem with its JSON path.
// Exit 0 clean, 1 with problems, 2 when the file cannot be read or parsed.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "scenes/maps/GatewayPlacement.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/RoadNetwork.h"

// Takes one map through reading, checking and network building, and stops at the first stage that
// fails. The text goes to checkMap, which fills the problem list and may hand back a map; the road
// network and the summary line are made only when there is a map and the list is empty. Usage and
// read errors go to stderr, problems and the summary to stdout.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapcheck FILE.json\n");
        return 2;
    }
    const std::string path = argv[1];
    std::string text, error;
    if (!maps::readMapFile(path, text, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    std::vector<maps::Problem> problems;
    // The game's own verdict: the same parse and the same checks.
    const std::optional<maps::MapData> map = maps::checkMap(text, path, problems);
    // Keeps what follows the last slash, so "maps/a.json" prints as "a.json"; a path without a
    // slash is used whole.
    const std::string file = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    for (const maps::Problem& p : problems)
        std::printf("%s: %s%s\n", file.c_str(), p.path.empty() ? "" : (p.path + ": ").c_str(), p.message.c_str());
    // Must follow the printing loop, so the reasons are shown even when no map came back.
    if (!map) return 2;
    if (!problems.empty()) return 1;
    const maps::RoadNetwork net = maps::buildRoadNetwork(*map);
    int four = 0, three = 0;
    // Junctions with another number of arms count only in the total.
    for (const maps::JunctionInfo& j : net.junctions) {
        four += j.arms == 4;
        three += j.arms == 3;
    }
    size_t zones = 0;
    for (const maps::LightSpot& l : net.lights) zones += l.lanes.size();
    // Stays infinite without gateways, so the distance is printed only when gateways and lights
    // both exist.
    float nearest = std::numeric_limits<float>::infinity();
    for (const maps::GatewayData& g : map->gateways) nearest = std::min(nearest, maps::placeGateway(*map, net, g).lightDistance);
    std::printf("%s: \"%s\" ok: %.0f m of road, %zu junctions (%d four-way, %d three-way), %zu traffic lights "
                "(%zu stop zones), %zu nodes, %zu gateways",
                file.c_str(), map->name.c_str(), double(net.totalRoadLength()), net.junctions.size(), four, three,
                net.lights.size(), zones, net.nodes.size(), map->gateways.size());
    if (!map->gateways.empty() && !net.lights.empty()) std::printf(" (nearest %.1f m from a light)", double(nearest));
    std::printf(", traffic pool %d, %zu removal zones\n", map->traffic.poolSize, map->traffic.removalZones.size());
    return 0;
}
