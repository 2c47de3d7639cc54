#include "scenes/maps/MapWalkable.h"

#include "scenes/maps/MapWorldParts.h"
#include "scenes/maps/RoadNetwork.h"

namespace maps {

using namespace detail;

namespace {

void stripTriangles(engine::NavGeometry& g, const std::vector<Vec3>& a, const std::vector<Vec3>& b, float lift) {
    for (size_t i = 0; i + 1 < a.size() && i + 1 < b.size(); ++i)
        g.addPolygon({a[i] + Up * lift, b[i] + Up * lift, b[i + 1] + Up * lift, a[i + 1] + Up * lift});
}

// Corners of a zone box's footprint, in order.
std::vector<Vec2> footprint(const ZoneBox& z) {
    const Vec3 f = headingDirection(z.yaw), r(f.z, 0.0f, -f.x);
    const Vec2 fz(f.x, f.z), rx(r.x, r.z);
    const Vec2 hz = fz * (z.size.z * 0.5f), hx = rx * (z.size.x * 0.5f);
    return {z.centre - hx - hz, z.centre + hx - hz, z.centre + hx + hz, z.centre - hx + hz};
}

}  // namespace

void crossingEnds(const ZoneBox& crossing, Vec2& a, Vec2& b) {
    const Vec3 f = headingDirection(crossing.yaw);
    const float reach = std::max(crossing.size.z * 0.5f - 0.3f, 0.0f);
    a = crossing.centre - Vec2(f.x, f.z) * reach;
    b = crossing.centre + Vec2(f.x, f.z) * reach;
}

engine::NavGeometry walkableGeometry(const MapData& map, const RoadNetwork& net, const WalkableOptions& options) {
    engine::NavGeometry g;
    for (const RoadEdge& edge : net.edges) {
        EdgeLines l;
        if (edge.pavement <= 0.0f || !edgeLines(net, edge, l)) continue;
        stripTriangles(g, l.outerLeft, l.left, KerbHeight);
        stripTriangles(g, l.right, l.outerRight, KerbHeight);
    }
    const std::vector<std::vector<ArmEnd>> arms = junctionArms(net);
    for (size_t j = 0; j < net.junctions.size(); ++j)
        for (const CornerPiece& p : cornerPieces(net.junctions[j], arms[j])) g.addPolygon(p.outline);
    auto height = [&](Vec2 p) { return options.height ? options.height(p) : 0.0f; };
    auto flat = [&](const std::vector<Vec2>& corners) {
        std::vector<Vec3> out;
        for (const Vec2& c : corners) out.push_back({c.x, height(c), c.y});
        g.addPolygon(out);
    };
    if (options.crossings)
        for (const ZoneBox& c : map.crossings) {
            // Level with the road at the crossing's middle, so it meets both kerbs.
            const float y = height(c.centre);
            std::vector<Vec3> out;
            for (const Vec2& p : footprint(c)) out.push_back({p.x, y, p.y});
            g.addPolygon(out);
        }
    for (const WalkableAreaData& a : map.walkable)
        if (a.points.size() >= 3) flat(a.points);
    return g;
}

bool onWalkable(const engine::NavGeometry& g, Vec2 p) {
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
        Vec2 v[3];
        for (int k = 0; k < 3; ++k) {
            const size_t i = size_t(g.triangles[t + size_t(k)]) * 3;
            v[k] = {g.vertices[i], g.vertices[i + 2]};
        }
        const float d0 = cross(v[0], v[1], p), d1 = cross(v[1], v[2], p), d2 = cross(v[2], v[0], p);
        const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

}  // namespace maps
