/*
 * Fits a gateway onto the road graph by scanning the network's nodes and lights. placeGateway
 * first finds the lane stretch underneath, whose height then feeds the light search, and settles
 * the target last, either by name through findNamedNode or by looking ahead. A gateway that gets
 * no target still comes back with its lane and light fields worked out, and targetProblem gives
 * the reason.
 */
#include "scenes/maps/GatewayPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scenes/maps/TerrainGrid.h"

namespace maps {

namespace {

// The result's y holds world z, so ground directions below are (x, z) pairs.
Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

std::string metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", double(m));
    return buf;
}

}  // namespace

int findNamedNode(const RoadNetwork& net, const std::string& name) {
    if (name.empty()) return -1;
    // Hand-placed nodes first: their ids are what a map author types.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < net.nodes.size(); ++i) {
            const GraphNode& n = net.nodes[i];
            // Pass 0 takes nodes with a negative road index, pass 1 the rest; within a pass the
            // lowest index wins.
            if ((n.road < 0) != (pass == 0)) continue;
            if (n.name == name || n.name == "Node " + name) return int(i);
        }
    return -1;
}

GatewayPlacement placeGateway(const MapData& map, const RoadNetwork& net, const GatewayData& gateway) {
    GatewayPlacement out;
    const Vec2 p = gateway.position;
    const Vec3 h3 = headingDirection(gateway.heading);
    const Vec2 heading(h3.x, h3.z);
    out.height = naturalHeight(map.terrain, p);

    // The lane under the gateway: the nearest stretch between a node and its next node
    // that runs along a road (a road end's turn across to the other lane is no lane).
    float best = GatewayLaneReach;
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const GraphNode& a = net.nodes[i];
        if (a.next < 0 || size_t(a.next) >= net.nodes.size()) continue;
        const GraphNode& b = net.nodes[size_t(a.next)];
        // A turn across to the other lane links nearly opposite forwards, so its dot product is
        // negative and the stretch is dropped.
        if (glm::dot(a.forward, b.forward) < 0.5f) continue;
        const Vec2 pa = flat(a.position), ab = flat(b.position) - pa;
        const float len2 = glm::dot(ab, ab);
        // Nodes under 1 cm apart give no direction, and the divisions below need a length above
        // zero.
        if (len2 < 1e-4f) continue;
        // Clamping measures to the stretch, not its endless line. On a 10 m stretch, a gateway 4 m
        // along and 1 m aside gives t = 40 / 100 = 0.4 and d = 1.
        const float t = std::clamp(glm::dot(p - pa, ab) / len2, 0.0f, 1.0f);
        const float d = glm::length(p - (pa + ab * t));
        if (d <= best) {
            best = d;
            const Vec2 dir = ab / std::sqrt(len2);
            out.laneFrom = int(i);
            out.laneAlignment = glm::dot(dir, heading);
            // Inverts headingDirection: a lane running along +X has dir (1, 0) and gives 90.
            out.laneHeading = glm::degrees(std::atan2(dir.x, dir.y));
            out.height = a.position.y + (b.position.y - a.position.y) * t;
        }
    }

    const Vec3 at(p.x, out.height, p.y);
    for (size_t i = 0; i < net.lights.size(); ++i) {
        const float d = glm::length(net.lights[i].position - at);
        if (d < out.lightDistance) {
            out.lightDistance = d;
            out.nearestLight = int(i);
        }
    }

    if (!gateway.target.empty()) {
        const int t = findNamedNode(net, gateway.target);
        if (t < 0) {
            out.targetProblem = "unknown node \"" + gateway.target + "\"";
            return out;
        }
        const GraphNode& n = net.nodes[size_t(t)];
        const Vec2 rel = flat(n.position) - p;
        // The first failed test names the problem; a node exactly level with the gateway already
        // counts as behind.
        if (glm::dot(rel, heading) <= 0.0f) out.targetProblem = "node \"" + gateway.target + "\" lies behind the gateway";
        else if (glm::length(rel) > GatewayNamedTargetReach)
            out.targetProblem = "node \"" + gateway.target + "\" is " + metres(glm::length(rel)) + " away (at most " +
                                metres(GatewayNamedTargetReach) + ")";
        else if (glm::dot(flat(n.forward), heading) <= 0.0f)
            out.targetProblem = "node \"" + gateway.target + "\" runs against the gateway's heading";
        else out.target = t;
        return out;
    }

    // The nearest node ahead on the gateway's own lane whose lane runs the same way.
    float nearest = GatewayTargetReach;
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const GraphNode& n = net.nodes[i];
        if (glm::dot(flat(n.forward), heading) < GatewayTargetAlignment) continue;
        const Vec2 rel = flat(n.position) - p;
        const float along = glm::dot(rel, heading);
        // The heading has unit length, so this cross product is metres sideways: heading 0 with
        // rel (1.2, 10) gives along 10 and across 1.2, inside the 1.5 m reach.
        const float across = std::abs(rel.x * heading.y - rel.y * heading.x);
        // A node right under the gateway gives a car no direction to face.
        if (along < 1.0f || along > nearest || across > GatewayLaneReach) continue;
        // Shrinking the reach leaves only closer nodes able to replace this one.
        nearest = along;
        out.target = int(i);
    }
    if (out.target < 0)
        out.targetProblem = "no node ahead within " + metres(GatewayTargetReach) + " on its lane runs its way";
    return out;
}

}  // namespace maps
