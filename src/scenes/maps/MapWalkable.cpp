/*
 * Builds the triangles people may walk on and tells whether a point lies on one of them.
 * walkableGeometry gathers pavements, junction corners, crossings and squares into one
 * NavGeometry. WalkableIndex files its triangles under the grid cells their bounds touch, so a
 * query tests the triangles of a single cell. The index holds a reference to the geometry, which
 * must outlive it and stay unchanged.
 */
#include "scenes/maps/MapWalkable.h"

#include <algorithm>
#include <cmath>

#include "scenes/maps/MapWorldParts.h"
#include "scenes/maps/RoadNetwork.h"

namespace maps {

using namespace detail;

namespace {

void stripTriangles(engine::NavGeometry& g, const std::vector<Vec3>& a, const std::vector<Vec3>& b, float lift) {
    // Makes one quad per pair of segments and stops at the shorter line: 5 and 4 points give 3
    // quads, a single point none.
    for (size_t i = 0; i + 1 < a.size() && i + 1 < b.size(); ++i)
        g.addPolygon({a[i] + Up * lift, b[i] + Up * lift, b[i + 1] + Up * lift, a[i + 1] + Up * lift});
}

// Corners of a zone box's footprint, in order.
std::vector<Vec2> footprint(const ZoneBox& z) {
    const Vec3 f = headingDirection(z.yaw), r(f.z, 0.0f, -f.x);
    const Vec2 fz(f.x, f.z), rx(r.x, r.z);
    const Vec2 hz = fz * (z.size.z * 0.5f), hx = rx * (z.size.x * 0.5f);
    // Listed round the outline, so the polygon does not cross itself.
    return {z.centre - hx - hz, z.centre + hx - hz, z.centre + hx + hz, z.centre - hx + hz};
}

}  // namespace

void crossingEnds(const ZoneBox& crossing, Vec2& a, Vec2& b) {
    const Vec3 f = headingDirection(crossing.yaw);
    // A 10 m crossing gives ends 4.7 m from its centre. Below 0.6 m the reach is held at zero, so
    // the ends meet instead of swapping sides.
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
    // Each corner takes its own height, so a square follows the ground, unlike a crossing.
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

namespace {

void corners(const engine::NavGeometry& g, size_t t, Vec2 v[3]) {
    for (int k = 0; k < 3; ++k) {
        // Vertices are flat x, y, z triples: index 5 starts at element 15, and the height at 16 is
        // left out.
        const size_t i = size_t(g.triangles[t * 3 + size_t(k)]) * 3;
        v[k] = {g.vertices[i], g.vertices[i + 2]};
    }
}

}  // namespace

WalkableIndex::WalkableIndex(const engine::NavGeometry& g) : g_(g) {
    const size_t n = g.triangleCount();
    if (n == 0) return;
    Vec2 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
        lo = glm::min(lo, Vec2(g.vertices[i], g.vertices[i + 2]));
        hi = glm::max(hi, Vec2(g.vertices[i], g.vertices[i + 2]));
    }
    origin_ = lo;
    // Cells of about 8 m; coarser when the triangles' bounds together would fill more than
    // a few million cells (a map of huge squares), so building the index stays quick.
    double area = 0.0;
    for (size_t t = 0; t < n; ++t) {
        Vec2 v[3];
        corners(g, t, v);
        const Vec2 d = glm::max(glm::max(v[0], v[1]), v[2]) - glm::min(glm::min(v[0], v[1]), v[2]);
        // The 8 m margin allows for cells touched only in part, so even a tiny triangle counts as
        // at least one cell.
        area += double(d.x + 8.0f) * double(d.y + 8.0f);
    }
    constexpr double MaxCells = 4e6;
    // A padded area of 1e9 square metres gives cells of about 15.8 m. The last two terms keep each
    // axis within about a million cells, below the cut-off in contains.
    cell_ = std::max({8.0f, float(std::sqrt(area / MaxCells)), (hi.x - lo.x) / 1e6f, (hi.y - lo.y) / 1e6f});
    for (size_t t = 0; t < n; ++t) {
        Vec2 v[3];
        corners(g, t, v);
        // Never negative, as origin_ is the lowest corner, so the cast to int rounds down.
        const Vec2 a = (glm::min(glm::min(v[0], v[1]), v[2]) - origin_) / cell_;
        const Vec2 b = (glm::max(glm::max(v[0], v[1]), v[2]) - origin_) / cell_;
        for (int cx = int(a.x); cx <= int(b.x); ++cx)
            for (int cz = int(a.y); cz <= int(b.y); ++cz) cells_[cellOf(cx, cz)].push_back(int(t));
    }
}

bool WalkableIndex::contains(Vec2 p) const {
    // Rejected before the casts to int below, which are undefined for such values.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const Vec2 c = (p - origin_) / cell_;
    if (c.x < 0.0f || c.y < 0.0f || c.x > 2e6f || c.y > 2e6f) return false;
    auto it = cells_.find(cellOf(int(c.x), int(c.y)));
    if (it == cells_.end()) return false;
    auto cross = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (int t : it->second) {
        Vec2 v[3];
        corners(g_, size_t(t), v);
        const float d0 = cross(v[0], v[1], p), d1 = cross(v[1], v[2], p), d2 = cross(v[2], v[0], p);
        // Mixed signs mean the point is outside. Either winding works, and a point on an edge,
        // where a value is zero, counts as inside.
        const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

}  // namespace maps
