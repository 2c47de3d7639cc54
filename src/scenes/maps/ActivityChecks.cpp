/*
 * Measures a map's activities against its roads and appends a problem, keyed by a path such as
 * /zones/2, for each one that is misplaced. Distances are taken in the ground plane, so heights
 * play no part. Parking spaces and checkpoints are tested by distance to an edge's centre line
 * against half its width, while zones need a walk over the lane nodes from the start point. `out`
 * is added to and not cleared first.
 */
#include "scenes/maps/ActivityChecks.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>

#include "scenes/maps/RoadNetwork.h"

namespace maps {

namespace {

// Ground-plane distance from p to the segment a-b.
float toSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len2 = glm::dot(d, d);
    // The clamp keeps the nearest point on the segment: for a = (0, 0), b = (10, 0) and p = (13,
    // 4), t is 1.3, cut to 1, and the distance is 5. A zero-length segment counts as the point a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + d * t));
}

// Ground-plane distance from p to an edge's centre line.
float toEdge(Vec2 p, const RoadEdge& e) {
    // An edge with fewer than two points has no segment and stays at the largest float, so it is
    // near nothing.
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < e.points.size(); ++i)
        best = std::min(best, toSegment(p, {e.points[i].x, e.points[i].z}, {e.points[i + 1].x, e.points[i + 1].z}));
    return best;
}

// The carriageway (not a car park) a point lies on, or nullptr.
const RoadEdge* carriagewayAt(Vec2 p, const RoadNetwork& net) {
    for (const RoadEdge& e : net.edges)
        if (!e.carPark && toEdge(p, e) < e.width * 0.5f) return &e;
    return nullptr;
}

}  // namespace

float insideCarriageway(Vec2 p, const RoadNetwork& net) {
    // The largest margin wins: 3 m from the centre line of an 8 m road gives 1. With no
    // carriageway at all the result is the lowest float.
    float best = -std::numeric_limits<float>::max();
    for (const RoadEdge& e : net.edges)
        if (!e.carPark) best = std::max(best, e.width * 0.5f - toEdge(p, e));
    return best;
}

namespace {

bool onAnyRoad(Vec2 p, const RoadNetwork& net, float slack) {
    // Car parks count here, unlike in carriagewayAt.
    for (const RoadEdge& e : net.edges)
        if (toEdge(p, e) < e.width * 0.5f + slack) return true;
    return false;
}

std::vector<Vec2> corners(Vec2 centre, float yaw, Vec2 size) {
    const float r = glm::radians(yaw);
    // At yaw 0 size.x lies along x and size.y along z. At yaw 90 they swap, so a 2.5 by 5 space
    // reaches 2.5 either side in x and 1.25 in z.
    const Vec2 ax(std::cos(r), -std::sin(r)), az(std::sin(r), std::cos(r));
    std::vector<Vec2> out;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) out.push_back(centre + ax * (0.5f * size.x * float(sx)) + az * (0.5f * size.y * float(sz)));
    return out;
}

// Every lane node a car can reach along the lanes from the node nearest `from`.
std::vector<bool> reachableFrom(Vec2 from, const RoadNetwork& net) {
    std::vector<bool> seen(net.nodes.size(), false);
    int start = -1;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const float d = glm::length(Vec2(net.nodes[i].position.x, net.nodes[i].position.z) - from);
        if (d < best) {
            best = d;
            start = int(i);
        }
    }
    if (start < 0) return seen;
    std::deque<int> queue{start};
    seen[size_t(start)] = true;
    auto visit = [&](int n) {
        // Links outside the node list, such as a negative index, are skipped. Marking a node as it
        // is queued keeps loops in the lanes from running forever.
        if (n >= 0 && size_t(n) < seen.size() && !seen[size_t(n)]) {
            seen[size_t(n)] = true;
            queue.push_back(n);
        }
    };
    while (!queue.empty()) {
        const GraphNode& n = net.nodes[size_t(queue.front())];
        queue.pop_front();
        visit(n.next);
        for (int c : n.connected) visit(c);
    }
    return seen;
}

}  // namespace

void checkActivityPlaces(const MapData& map, const RoadNetwork& net, std::vector<Problem>& out) {
    for (size_t i = 0; i < map.parkingSpaces.size(); ++i) {
        const ParkingSpaceData& s = map.parkingSpaces[i];
        for (Vec2 c : corners(s.centre, s.yaw, s.size))
            if (const RoadEdge* e = carriagewayAt(c, net)) {
                const std::string& road = map.roads[size_t(e->road)].name;
                out.push_back({"/parkingSpaces/" + std::to_string(i),
                               "overlaps the carriageway of " + (road.empty() ? std::string("a road") : road) +
                                   "; parking spaces go in a car park"});
                // One report per space, even when several corners lie on a road.
                break;
            }
    }
    for (size_t i = 0; i < map.checkpoints.size(); ++i)
        if (!onAnyRoad(map.checkpoints[i].box.centre, net, 1.0f))
            out.push_back({"/checkpoints/" + std::to_string(i), "not on a road"});

    // A zone counts as reachable when a lane node that can be driven to from the normal start
    // lies within reach of its edge.
    const StartPoint* start = map.start(StartPoint::Kind::Normal);
    // Without a start point or lane nodes there is nothing to drive from, so zones are left
    // unchecked instead of all being reported.
    if (!start || net.nodes.empty()) return;
    const std::vector<bool> reachable = reachableFrom(start->position, net);
    for (size_t i = 0; i < map.zones.size(); ++i) {
        const ZoneBox& b = map.zones[i].box;
        // Half the box's diagonal plus 12, measured from its centre: a 6 by 8 zone gives 5 + 12 =
        // 17, whichever way it is turned.
        const float reach = 0.5f * std::hypot(b.size.x, b.size.z) + 12.0f;
        bool ok = false;
        for (size_t n = 0; n < net.nodes.size() && !ok; ++n)
            ok = reachable[n] && glm::length(Vec2(net.nodes[n].position.x, net.nodes[n].position.z) - b.centre) < reach;
        if (!ok) out.push_back({"/zones/" + std::to_string(i), "cannot be reached by road from the start point"});
    }
}

}  // namespace maps
