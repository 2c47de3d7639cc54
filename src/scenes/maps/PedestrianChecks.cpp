/*
 * Tests pedestrian data against the walkable triangles and appends a problem, with the path of the
 * offending entry, where something lies off them. Two indexes are built: path nodes are looked up
 * in the full area, while chat points and crossing ends are looked up in the area without
 * crossings. The map and the network are only read, and earlier entries in the list of problems
 * stay.
 */
#include "scenes/maps/PedestrianChecks.h"

#include <string>

#include "scenes/maps/MapWalkable.h"
#include "scenes/maps/RoadNetwork.h"

namespace maps {

void checkPedestrianPlaces(const MapData& map, const RoadNetwork& net, std::vector<Problem>& out) {
    if (map.pedestrianPaths.empty() && map.chatGroups.empty() && map.crossings.empty()) return;
    const engine::NavGeometry allTriangles = walkableGeometry(map, net);
    const WalkableIndex all(allTriangles);
    auto n = [](size_t i) { return std::to_string(i); };
    for (size_t p = 0; p < map.pedestrianPaths.size(); ++p)
        for (size_t i = 0; i < map.pedestrianPaths[p].points.size(); ++i)
            if (!all.contains(map.pedestrianPaths[p].points[i]))
                out.push_back({"/pedestrianPaths/" + n(p) + "/points/" + n(i), "pedestrian node off the walkable area"});
    // People stand about on pavements and squares, not in the road.
    WalkableOptions noCrossings;
    // With crossings left in, a crossing could count as the ground under its own ends and the test
    // below would prove nothing.
    noCrossings.crossings = false;
    const engine::NavGeometry groundTriangles = walkableGeometry(map, net, noCrossings);
    const WalkableIndex ground(groundTriangles);
    for (size_t g = 0; g < map.chatGroups.size(); ++g) {
        const ChatGroupData& c = map.chatGroups[g];
        if (!ground.contains(c.focus)) out.push_back({"/chatGroups/" + n(g) + "/focus", "chat focus off the walkable area"});
        for (size_t i = 0; i < c.places.size(); ++i)
            if (!ground.contains(c.places[i]))
                out.push_back({"/chatGroups/" + n(g) + "/places/" + n(i), "chat place off the walkable area"});
    }
    for (size_t i = 0; i < map.crossings.size(); ++i) {
        Vec2 a, b;
        crossingEnds(map.crossings[i], a, b);
        // One problem covers the crossing even when both ends miss.
        if (!ground.contains(a) || !ground.contains(b))
            out.push_back({"/crossings/" + n(i), "crossing off the walkable area: both ends must reach a pavement"});
    }
}

}  // namespace maps
