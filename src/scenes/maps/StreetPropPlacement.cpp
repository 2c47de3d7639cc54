/*
 * Walks the edges of the road network and proposes bus stops, lamps, benches and bins along the
 * kerb, keeping those that clear the rest of the map. Each proposal goes through the placer, which
 * tests its footprint and adds it to the accepted list. Accepted props block later ones, so the
 * order of proposals decides who wins a contested spot: the bus stop of an edge first, then for
 * each side lamps before benches with their bins. The same input yields the same props, as nothing
 * here is random.
 */
#include "scenes/maps/StreetPropPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/maps/MapWorldParts.h"
#include "scenes/maps/Polyline.h"
#include "scenes/maps/RoadNetwork.h"

namespace maps {

namespace {

using Kind = StreetPropSpot::Kind;

// Kerb to the prop's edge, so a car's mirror clears it.
constexpr float KerbGap = 0.45f;
constexpr float EndMargin = 6.0f;         // metres clear of a junction's mouth
constexpr float LampSpacing = 30.0f;      // staggered between the two sides
constexpr float BenchSpacing = 70.0f;
constexpr float BusStopStreet = 80.0f;    // a street this long gets a bus stop
constexpr float MapLampReach = 25.0f;     // a map lamp this near already lights the spot
constexpr float CrossingMargin = 2.0f;
constexpr float DriveMargin = 0.3f;       // beyond another road's pavement (or verge)
constexpr float VergeWidth = 2.5f;

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

// Local x and z of the frame turned by `yaw` (z = its heading).
void axes(float yaw, Vec2& x, Vec2& z) {
    // At yaw 0 local x is +X and local z is +Z; at 90 degrees z has turned to +X and x to -Z.
    const float r = glm::radians(yaw);
    x = {std::cos(r), -std::sin(r)};
    z = {std::sin(r), std::cos(r)};
}

bool insideBox(Vec2 p, Vec2 centre, float yaw, Vec2 half) {
    Vec2 x, z;
    axes(yaw, x, z);
    const Vec2 d = p - centre;
    return std::abs(glm::dot(d, x)) <= half.x && std::abs(glm::dot(d, z)) <= half.y;
}

// The centre is included with the four corners because the tests look at these points alone, and a
// shape smaller than the prop could lie between the corners.
std::array<Vec2, 5> corners(const StreetPropSpot& s) {
    Vec2 x, z;
    axes(s.yaw, x, z);
    const Vec2 h = streetPropHalfSize(s.kind);
    return {s.position, s.position + x * h.x + z * h.y, s.position - x * h.x + z * h.y,
            s.position + x * h.x - z * h.y, s.position - x * h.x - z * h.y};
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The clamp keeps the nearest point on the segment, and the floor on the divisor covers a
    // segment of zero length.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Distance from the segment ab to the footprint, to within a few centimetres.
float segmentToFootprint(const StreetPropSpot& s, Vec2 a, Vec2 b) {
    const float reach = glm::length(streetPropHalfSize(s.kind));
    const float near = segmentDistance(s.position, a, b);
    // Far away, the distance from the centre less the half diagonal is a cheap lower bound and
    // good enough. For a bench, with a half diagonal of 0.93 m, this applies beyond 1.93 m.
    if (near > reach + 1.0f) return near - reach;
    float best = 1e9f;
    const float len = glm::length(b - a);
    const int steps = std::max(1, int(len / 0.05f));
    // Samples the segment about every 5 cm, both ends included.
    for (int k = 0; k <= steps; ++k) best = std::min(best, distanceToFootprint(s, glm::mix(a, b, float(k) / float(steps))));
    return best;
}

class Placer {
public:
    // Holds references, so the map and the network must outlive the placer.
    Placer(const MapData& map, const RoadNetwork& net) : map_(map), net_(net) {}

    // Places the prop when its footprint is clear of everything; true when placed.
    bool tryPlace(const StreetPropSpot& s, int edge) {
        if (!clear(s, edge)) return false;
        spots.push_back(s);
        return true;
    }

    // Looks at the map's own lamps. Those placed here are kept apart by their spacing instead.
    bool mapLampNear(Vec2 p) const {
        for (const FurnitureData& f : map_.furniture)
            if (f.kind == FurnitureData::Kind::Lamp && glm::length(f.position - p) < MapLampReach) return true;
        return false;
    }

    std::vector<StreetPropSpot> spots;

private:
    // Here edge is the index of the street the prop belongs to. That street is left out of the
    // road test, since the prop stands on its pavement and would otherwise be refused.
    bool clear(const StreetPropSpot& s, int edge) const {
        const std::array<Vec2, 5> pts = corners(s);
        for (const PathData& path : map_.pedestrianPaths)
            for (size_t i = 0; i + 1 < path.points.size(); ++i)
                if (segmentToFootprint(s, path.points[i], path.points[i + 1]) < PathClearance) return false;
        for (const ZoneBox& c : map_.crossings) {
            const Vec2 half = Vec2(c.size.x, c.size.z) * 0.5f + Vec2(CrossingMargin);
            for (const Vec2& p : pts)
                if (insideBox(p, c.centre, c.yaw, half)) return false;
        }
        for (const JunctionInfo& j : net_.junctions)
            if (glm::length(s.position - flat(j.position)) < j.radius + EndMargin) return false;
        // Off every other road: its carriageway and pavement, a drive's verge.
        for (size_t e = 0; e < net_.edges.size(); ++e) {
            if (int(e) == edge) continue;
            const RoadEdge& r = net_.edges[e];
            // A 7 m road with a 3 m pavement keeps props 6.8 m from its centre line; without a
            // pavement the verge counts instead and gives 6.3 m.
            const float keep = r.width * 0.5f + (r.pavement > 0.0f ? r.pavement : VergeWidth) + DriveMargin;
            std::vector<Vec3> line = r.points;
            // Closes the ring so that the stretch from the last point to the first is tested too.
            if (r.loop && !line.empty()) line.push_back(line.front());
            for (size_t i = 0; i + 1 < line.size(); ++i)
                for (const Vec2& p : pts)
                    if (segmentDistance(p, flat(line[i]), flat(line[i + 1])) < keep) return false;
        }
        if (map_.gasStation && glm::length(s.position - map_.gasStation->position) < 28.0f) return false;
        for (const BuildingData& b : map_.buildings)
            for (const Vec2& p : pts)
                if (insideBox(p, b.centre, b.yaw, b.size * 0.5f + Vec2(0.3f))) return false;
        for (const FurnitureData& f : map_.furniture)
            if (distanceToFootprint(s, f.position) < 2.0f) return false;
        for (const TreeData& t : map_.trees)
            if (distanceToFootprint(s, t.position) < 1.2f) return false;
        for (const ChatGroupData& c : map_.chatGroups) {
            if (distanceToFootprint(s, c.focus) < 2.5f) return false;
            for (const Vec2& p : c.places)
                if (distanceToFootprint(s, p) < 2.5f) return false;
        }
        auto inZone = [&](const ZoneBox& z) {
            for (const Vec2& p : pts)
                if (insideBox(p, z.centre, z.yaw, Vec2(z.size.x, z.size.z) * 0.5f + Vec2(1.0f))) return true;
            return false;
        };
        for (const ZoneData& z : map_.zones)
            if (inZone(z.box)) return false;
        // The test uses the ground-plane size alone, so the height of 1 given here has no effect.
        for (const ParkingSpaceData& p : map_.parkingSpaces)
            if (inZone({p.centre, p.yaw, Vec3(p.size.x, 1.0f, p.size.y)})) return false;
        // Checks both ways round: the points of a long prop can all miss a small one that stands
        // between them, while the small one's points then fall inside the long footprint.
        for (const StreetPropSpot& o : spots) {
            for (const Vec2& p : pts)
                if (distanceToFootprint(o, p) < 0.3f) return false;
            for (const Vec2& p : corners(o))
                if (distanceToFootprint(s, p) < 0.3f) return false;
        }
        return true;
    }

    const MapData& map_;
    const RoadNetwork& net_;
};

}  // namespace

Vec2 streetPropHalfSize(Kind kind) {
    switch (kind) {
        case Kind::Bench: return {0.9f, 0.25f};
        case Kind::Bin: return {0.3f, 0.3f};
        case Kind::BusStop: return {1.6f, 0.55f};
        case Kind::Lamp: return {0.15f, 0.15f};
    }
    // Reached for a value outside the enum.
    return {0.5f, 0.5f};
}

float distanceToFootprint(const StreetPropSpot& s, Vec2 p) {
    Vec2 x, z;
    axes(s.yaw, x, z);
    const Vec2 h = streetPropHalfSize(s.kind);
    const Vec2 d = p - s.position;
    // How far the point lies outside the box along each local axis, zero when within it. A point
    // 1.9 m along a bench from its centre is 1.0 m off, and a point inside gives 0.
    const Vec2 out(std::max(std::abs(glm::dot(d, x)) - h.x, 0.0f), std::max(std::abs(glm::dot(d, z)) - h.y, 0.0f));
    return glm::length(out);
}

std::vector<StreetPropSpot> placeStreetProps(const MapData& map, const RoadNetwork& net) {
    Placer placer(map, net);
    // At `t` metres along the edge on side `side` (+1 right of travel), `kind` at its kerb
    // gap, facing the road.
    auto spotAt = [](const std::vector<Vec3>& centre, float hw, float side, float t, Kind kind) {
        Vec3 dir;
        const Vec3 c = polyline::pointAt(centre, t, &dir);
        const Vec3 right = polyline::rightOf(dir);
        // Half the depth is added so that the gap runs from the kerb to the near edge, not to the
        // centre: a bus stop on a 7 m road sits 3.5 + 0.45 + 0.55 = 4.5 m from the centre line.
        const float off = hw + KerbGap + streetPropHalfSize(kind).y;
        const Vec3 p = c + right * (side * off);
        const Vec3 facing = right * -side;
        return StreetPropSpot{kind, {p.x, p.z}, glm::degrees(std::atan2(facing.x, facing.z))};
    };
    for (size_t e = 0; e < net.edges.size(); ++e) {
        const RoadEdge& edge = net.edges[e];
        if (edge.pavement <= 0.0f || edge.carPark) continue;
        detail::EdgeLines lines;
        if (!detail::edgeLines(net, edge, lines)) continue;
        const float len = polyline::length(lines.centre), hw = edge.width * 0.5f;
        // Leaves no room between the margins at both ends.
        if (len < 2.0f * EndMargin) continue;
        // Kerb gap, full depth and 0.3 m to spare must fit on the pavement: about 1.05 m for a
        // lamp, 1.25 m for a bench and 1.85 m for a bus stop.
        auto fits = [&](Kind k) { return KerbGap + 2.0f * streetPropHalfSize(k).y + 0.3f <= edge.pavement; };
        // Alternates the side from one edge index to the next.
        const float busSide = e % 2 == 0 ? 1.0f : -1.0f;
        if (len >= BusStopStreet && fits(Kind::BusStop))
            for (float shift : {0.0f, 8.0f, -8.0f, 16.0f, -16.0f})
                if (placer.tryPlace(spotAt(lines.centre, hw, busSide, len * 0.5f + shift, Kind::BusStop), int(e))) break;
        for (float side : {1.0f, -1.0f}) {
            // Shifts the left side by half a spacing. On a 100 m street lamps are tried at 6, 36
            // and 66 m on the right and at 21, 51 and 81 m on the left.
            const float stagger = side > 0.0f ? 0.0f : 0.5f;
            if (fits(Kind::Lamp))
                for (float t = EndMargin + LampSpacing * stagger; t <= len - EndMargin; t += LampSpacing) {
                    const StreetPropSpot lamp = spotAt(lines.centre, hw, side, t, Kind::Lamp);
                    if (!placer.mapLampNear(lamp.position)) placer.tryPlace(lamp, int(e));
                }
            if (fits(Kind::Bench))
                for (float t = 20.0f + BenchSpacing * stagger; t + 2.0f <= len - EndMargin; t += BenchSpacing) {
                    StreetPropSpot bench = spotAt(lines.centre, hw, side, t, Kind::Bench);
                    bench.yaw += 180.0f;  // seated facing the pavement, backs to the traffic
                    // A bin is tried only beside a bench that was placed. At 1.6 m between centres
                    // a straight street leaves 0.4 m between the two, just over the 0.3 m that
                    // props must keep from each other.
                    if (placer.tryPlace(bench, int(e))) placer.tryPlace(spotAt(lines.centre, hw, side, t + 1.6f, Kind::Bin), int(e));
                }
        }
    }
    return placer.spots;
}

}  // namespace maps
