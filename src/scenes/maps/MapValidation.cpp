/*
 * Collects the problems of a loaded map as pairs of JSON path and message, adding to one list
 * instead of stopping at the first fault. The limits check is the one gate: if it fails, neither
 * grid nor network is built. After it, validateMap builds a terrain grid for the position checks
 * and then one road network, which the graph, light, gateway, pedestrian and activity checks
 * share. Map and network are read only, so the order of those later checks decides just the order
 * of the report.
 */
#include "scenes/maps/MapValidation.h"

#include <cmath>
#include <cstdio>

#include "scenes/maps/ActivityChecks.h"
#include "scenes/maps/GatewayPlacement.h"
#include "scenes/maps/MapLimits.h"
#include "scenes/maps/PedestrianChecks.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"
#include "traffic/ESGateWaySpawnSetup.h"

namespace maps {

namespace {

const char* startName(StartPoint::Kind k) {
    switch (k) {
        case StartPoint::Kind::Normal: return "normal";
        case StartPoint::Kind::Race: return "race";
        case StartPoint::Kind::Drag: return "drag";
        case StartPoint::Kind::Parking: return "parking";
    }
    // Reached only by a value outside the four kinds.
    return "?";
}

// True when every corner of the box lies on the terrain.
bool boxOnTerrain(const TerrainGrid& g, const ZoneBox& b, Vec2 offset = Vec2(0.0f), float extraYaw = 0.0f) {
    // A box given relative to another object is placed by offset and extraYaw. The yaw is added
    // here, but the centre is only shifted, so the caller must rotate it first.
    const float r = glm::radians(b.yaw + extraYaw);
    // The box's own axes on the ground plan, where a Vec2's y is the world's z. At yaw 90, ax is
    // (0, -1) and az is (1, 0), so a box of size x 4 and z 10 reaches 5 m along x and 2 m along z.
    const Vec2 ax(std::cos(r), -std::sin(r)), az(std::sin(r), std::cos(r));
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            if (!g.contains(offset + b.centre + ax * (0.5f * b.size.x * float(sx)) + az * (0.5f * b.size.z * float(sz))))
                return false;
    return true;
}

// Every activity a map lists has what it runs on: its start point and its data. The normal
// start is always needed, as free driving starts there. A map without a list offers what
// its data supports, and needs all four start points.
void checkActivityData(const MapData& map, std::vector<Problem>& out) {
    auto need = [&](bool ok, const std::string& path, const std::string& what) {
        if (!ok) out.push_back({path, what});
    };
    // The suffix in why names the activity that needs the point; it is empty when no single
    // activity does.
    auto start = [&](StartPoint::Kind k, const char* why) {
        need(map.start(k) != nullptr, "/starts", std::string("missing start point \"") + startName(k) + "\"" + why);
    };
    auto activity = [](int code) { return std::string(" (for \"") + ActivityNames[size_t(code)] + "\")"; };
    start(StartPoint::Kind::Normal, "");
    // Without a list, missing data only narrows what is offered, so the data checks below are
    // skipped.
    if (!map.activitiesListed) {
        for (StartPoint::Kind k : {StartPoint::Kind::Race, StartPoint::Kind::Drag, StartPoint::Kind::Parking}) start(k, "");
        return;
    }
    bool parkingZone = false, challengeZone = false;
    for (const ZoneData& z : map.zones) {
        parkingZone = parkingZone || z.kind == ZoneData::Kind::Parking;
        challengeZone = challengeZone || z.kind == ZoneData::Kind::Challenge;
    }
    if (map.offers(1)) {
        // The temporary string lives until the whole call ends, so its c_str() stays valid while
        // start builds the message.
        start(StartPoint::Kind::Race, activity(1).c_str());
        need(!map.checkpoints.empty(), "/checkpoints", "a map with \"race\" needs checkpoints");
    }
    if (map.offers(2)) {
        start(StartPoint::Kind::Drag, activity(2).c_str());
        need(map.dragStrip.present, "/dragStrip", "a map with \"dragRace\" needs a drag strip");
    }
    if (map.offers(7)) {
        start(StartPoint::Kind::Parking, activity(7).c_str());
        need(parkingZone, "/zones", "a map with \"parking\" needs a parking zone");
        need(!map.parkingSpaces.empty(), "/parkingSpaces", "a map with \"parking\" needs parking spaces");
    }
    bool challenges = false;
    // Code 7 is left out because parking has its own kind of zone, checked above. A map that lists
    // only parking passes without a challenge zone.
    for (int code = 1; code <= 6; ++code) challenges = challenges || map.offers(code);
    need(!challenges || challengeZone, "/zones", "the map offers challenges but has no challenge zone to start them");
}

std::string metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", double(m));
    return buf;
}

// Gateways that could never hand out a car, or would hand it to the wrong lane.
void checkGateways(const MapData& map, const RoadNetwork& net, const TerrainGrid& grid, std::vector<Problem>& out) {
    // Taken from the spawner's own constant, so this check follows when that value changes.
    const float clearance = traffic::ESGateWaySpawnSetup::LightClearance;
    for (size_t i = 0; i < map.gateways.size(); ++i) {
        const GatewayData& g = map.gateways[i];
        const std::string path = "/gateways/" + std::to_string(i);
        if (!boxOnTerrain(grid, ZoneBox{g.position, g.heading, g.size})) out.push_back({path, "gateway volume outside the terrain"});
        const GatewayPlacement at = placeGateway(map, net, g);
        // A negative index means no light was found, and the distance is then not read. A gateway
        // at exactly the clearance passes.
        if (at.nearestLight >= 0 && at.lightDistance < clearance)
            out.push_back({path, "only " + metres(at.lightDistance) + " from the traffic light of junction " +
                                     std::to_string(net.lights[size_t(at.nearestLight)].junction) + " (closer than " +
                                     metres(clearance) + "), so it would never spawn a car"});
        // The sign picks the wording: a negative alignment faces against the lane, while one from
        // zero up to the limit is turned across it.
        if (at.laneFrom >= 0 && at.laneAlignment < GatewayTargetAlignment) {
            char lane[64];
            std::snprintf(lane, sizeof lane, " (its lane runs to heading %.0f)", double(at.laneHeading));
            out.push_back({path + "/heading",
                           std::string(at.laneAlignment < 0.0f ? "faces against its lane" : "is turned across its lane") + lane});
        }
        // With no target named in the map, the problem points at the gateway itself.
        if (at.target < 0) out.push_back({g.target.empty() ? path : path + "/target", "no target node: " + at.targetProblem});
    }
    for (size_t i = 0; i < map.traffic.removalZones.size(); ++i)
        if (!boxOnTerrain(grid, map.traffic.removalZones[i]))
            out.push_back({"/traffic/removalZones/" + std::to_string(i), "zone outside the terrain"});
}

// Every lane into a lit junction needs room for the zone where its cars wait for red.
void checkLightZones(const RoadNetwork& net, std::vector<Problem>& out) {
    for (const LightSpot& l : net.lights)
        for (const StopZone& z : l.lanes) {
            // The world builder skips a stop zone by this same limit, so a lane that passes here
            // does get its zone. Change the two together.
            if (z.length >= MinStopZoneLength) continue;
            // The node index may be negative or out of range; the message then goes without a
            // name.
            const GraphNode* n = z.node >= 0 && size_t(z.node) < net.nodes.size() ? &net.nodes[size_t(z.node)] : nullptr;
            out.push_back({"/graph/nodes/" + std::to_string(z.node) + (n ? " (" + n->name + ")" : std::string()),
                           "lit approach lane has no light zone: " + metres(std::max(z.length, 0.0f)) +
                               " of lane before the stop line of junction " + std::to_string(l.junction) + " (needs " +
                               metres(MinStopZoneLength) + ")"});
        }
}

}  // namespace

std::vector<Problem> validateMap(const MapData& map) {
    std::vector<Problem> out;
    // Nothing is built or searched of a map beyond the limits.
    if (!checkMapLimits(map, out)) return out;
    if (map.name.empty()) out.push_back({"/name", "missing map name"});
    if (map.scene < 0) out.push_back({"/scene", "missing scene index"});
    if (map.roads.empty()) out.push_back({"/roads", "a map needs at least one road"});
    checkActivityData(map, out);

    // Built without a network, which does not exist yet; the checks here only ask whether a point
    // lies inside the terrain.
    const TerrainGrid grid = buildTerrainGrid(map.terrain, nullptr);
    auto onTerrain = [&](Vec2 p, const std::string& path, const char* what) {
        if (!grid.contains(p)) out.push_back({path, std::string(what) + " outside the terrain"});
    };
    for (size_t r = 0; r < map.roads.size(); ++r)
        for (size_t i = 0; i < map.roads[r].points.size(); ++i)
            onTerrain(map.roads[r].points[i].xz, "/roads/" + std::to_string(r) + "/points/" + std::to_string(i), "road point");
    for (size_t k = 0; k < map.kerbs.size(); ++k)
        for (size_t i = 0; i < map.kerbs[k].points.size(); ++i)
            onTerrain(map.kerbs[k].points[i], "/kerbs/" + std::to_string(k) + "/points/" + std::to_string(i), "kerb point");
    for (size_t i = 0; i < map.zones.size(); ++i)
        if (!boxOnTerrain(grid, map.zones[i].box)) out.push_back({"/zones/" + std::to_string(i), "zone outside the terrain"});
    for (size_t i = 0; i < map.starts.size(); ++i)
        onTerrain(map.starts[i].position, "/starts/" + std::to_string(i), "start point");
    for (size_t i = 0; i < map.buildings.size(); ++i)
        onTerrain(map.buildings[i].centre, "/buildings/" + std::to_string(i), "building");
    for (size_t i = 0; i < map.checkpoints.size(); ++i)
        if (!boxOnTerrain(grid, map.checkpoints[i].box))
            out.push_back({"/checkpoints/" + std::to_string(i), "checkpoint outside the terrain"});
    if (map.gasStation) {
        onTerrain(map.gasStation->position, "/gasStation", "gas station");
        // The refuel zone is given relative to the station.
        const float r = glm::radians(map.gasStation->heading);
        const Vec2 c = map.gasStation->zone.centre;
        // Turns the zone's centre by the station's heading, in the same sense as the axes in
        // boxOnTerrain. At heading 90, a centre of (0, 10) becomes (10, 0).
        const Vec2 rel(c.x * std::cos(r) + c.y * std::sin(r), -c.x * std::sin(r) + c.y * std::cos(r));
        ZoneBox z = map.gasStation->zone;
        // The turned centre now travels in the offset, so leaving it in the box would count it
        // twice.
        z.centre = Vec2(0.0f);
        if (!boxOnTerrain(grid, z, map.gasStation->position + rel, map.gasStation->heading))
            out.push_back({"/gasStation/zone", "zone outside the terrain"});
    }
    if (map.dragStrip.present)
        for (auto [box, name] : {std::pair{&map.dragStrip.startLine, "startLine"},
                                 std::pair{&map.dragStrip.startPosition, "startPosition"},
                                 std::pair{&map.dragStrip.finishLine, "finishLine"}})
            if (!boxOnTerrain(grid, *box)) out.push_back({std::string("/dragStrip/") + name, "zone outside the terrain"});
    // An empty list counts as finished, since checkActivityData already asks for checkpoints when
    // the map lists a race.
    bool hasFinish = map.checkpoints.empty();
    for (const CheckpointData& c : map.checkpoints) hasFinish = hasFinish || c.finishLine;
    // At most one of the two messages appears: flags of false, true, false have a finish, but not
    // at the end, and get the second.
    if (!hasFinish) out.push_back({"/checkpoints", "no checkpoint is the finish line"});
    else if (!map.checkpoints.empty() && !map.checkpoints.back().finishLine)
        out.push_back({"/checkpoints", "the finish line must be the last checkpoint"});

    // Built even when problems were found above, so one run reports the faults of the network as
    // well.
    const RoadNetwork net = buildRoadNetwork(map);
    out.insert(out.end(), net.problems.begin(), net.problems.end());
    const std::vector<Problem> rules = checkGraphRules(net.nodes);
    out.insert(out.end(), rules.begin(), rules.end());
    checkLightZones(net, out);
    checkGateways(map, net, grid, out);
    checkPedestrianPlaces(map, net, out);
    checkActivityPlaces(map, net, out);
    return out;
}

}  // namespace maps
