#include "scenes/maps/MapWorldParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/maps/Polyline.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"

namespace maps::detail {

using scenes::MeshBuilder;

namespace {

const Vec4 Asphalt{0.22f, 0.22f, 0.24f, 1.0f};
const Vec4 JunctionAsphalt{0.24f, 0.24f, 0.25f, 1.0f};
const Vec4 Pavement{0.62f, 0.61f, 0.58f, 1.0f};
const Vec4 KerbStone{0.78f, 0.77f, 0.74f, 1.0f};
const Vec4 Verge{0.42f, 0.40f, 0.33f, 1.0f};
const Vec4 Yellow{0.95f, 0.78f, 0.18f, 1.0f};
constexpr float MarkingLift = 0.02f;
constexpr float KerbStoneWidth = 0.3f;

// A flat strip between two offset lines (left and right of travel), at their heights plus `lift`.
void strip(MeshBuilder& mb, const std::vector<Vec3>& left, const std::vector<Vec3>& right, float lift) {
    for (size_t i = 0; i + 1 < left.size() && i + 1 < right.size(); ++i) {
        const uint32_t a = mb.vertex(left[i] + Up * lift), b = mb.vertex(right[i] + Up * lift);
        const uint32_t c = mb.vertex(right[i + 1] + Up * lift), d = mb.vertex(left[i + 1] + Up * lift);
        mb.quad(a, b, c, d, Up);
    }
}

// A vertical face along a line from y + bottom to y + top, facing `side` of travel (+1 right).
void wall(MeshBuilder& mb, const std::vector<Vec3>& line, float bottom, float top, float side) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 dir = line[i + 1] - line[i];
        const Vec3 out = polyline::rightOf(dir) * side;
        const uint32_t a = mb.vertex(line[i] + Up * bottom), b = mb.vertex(line[i + 1] + Up * bottom);
        const uint32_t c = mb.vertex(line[i + 1] + Up * top), d = mb.vertex(line[i] + Up * top);
        mb.quad(a, b, c, d, out);
    }
}

// Dashes (or one solid line when gap is 0) along a line.
void dashes(MeshBuilder& mb, const std::vector<Vec3>& line, float width, float dash, float gap) {
    const float len = polyline::length(line);
    if (gap <= 0.0f) {
        strip(mb, polyline::offset(line, -width * 0.5f), polyline::offset(line, width * 0.5f), MarkingLift);
        return;
    }
    for (float s = gap * 0.5f; s + dash <= len; s += dash + gap) {
        const std::vector<Vec3> piece = polyline::slice(line, s, s + dash);
        strip(mb, polyline::offset(piece, -width * 0.5f), polyline::offset(piece, width * 0.5f), MarkingLift);
    }
}

// Convex hull in the ground plane (monotone chain), corners in order round the hull.
std::vector<Vec3> convexHull(std::vector<Vec3> pts) {
    if (pts.size() < 3) return pts;
    std::sort(pts.begin(), pts.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vec3> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-6f) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 1e-6f) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

// The pavement round each corner of a junction, from one arm's kerb to the next one's:
// up to the corner where their outer edges meet, with a kerb along the junction floor.
}  // namespace

// The outline of the pavement between arm `a`'s kerb end (side 1) and the next arm `b`'s
// (side 0), in order. Where the outer edges of the two pavements meet beyond the arms'
// cut ends: out to that corner. Where the two pavements overlap already: the wedge
// between the cut ends. Arms facing each other across a T: the strip between them.
std::vector<Vec3> cornerOutline(const ArmEnd& a, const ArmEnd& b, float radius) {
    auto flat = [](const Vec3& v) { return Vec2(v.x, v.z); };
    auto cross = [](Vec2 p, Vec2 q) { return p.x * q.y - p.y * q.x; };
    const Vec3 &ae = a.edge[1], &ao = a.outer[1], &be = b.edge[0], &bo = b.outer[0];
    // pa + da * ta = pb + db * tb
    auto meet = [&](Vec2 pa, Vec2 da, Vec2 pb, Vec2 db, float& ta, float& tb) {
        const float den = cross(da, db);
        if (std::abs(den) < 0.1f * glm::length(da) * glm::length(db)) return false;
        ta = cross(pb - pa, db) / den;
        tb = cross(pb - pa, da) / den;
        return true;
    };
    float ta = 0.0f, tb = 0.0f;
    if (meet(flat(ao), flat(a.inward), flat(bo), flat(b.inward), ta, tb) && (ta > 0.0f || tb > 0.0f) &&
        ta < 3.0f * radius && tb < 3.0f * radius) {
        const Vec2 x = flat(ao) + flat(a.inward) * ta;
        return {ae, ao, {x.x, (ao.y + bo.y) * 0.5f, x.y}, bo, be};
    }
    if (meet(flat(ae), flat(ao - ae), flat(be), flat(bo - be), ta, tb) && ta > 0.0f && ta < 1.0f && tb > 0.0f &&
        tb < 1.0f) {
        const Vec2 x = flat(ae) + flat(ao - ae) * ta;
        return {ae, {x.x, (ae.y + be.y) * 0.5f, x.y}, be};
    }
    return {ae, ao, bo, be};
}

// Wide gaps (the outside of a bend) and the sides of roads without pavements are left to
// the ground.
std::vector<CornerPiece> cornerPieces(const JunctionInfo& info, const std::vector<ArmEnd>& ends) {
    std::vector<CornerPiece> out;
    if (ends.size() < 2) return out;
    const Vec2 centre{info.position.x, info.position.z};
    struct Arm {
        float angle;
        ArmEnd end;  // side 1 is the one facing the next arm round
    };
    std::vector<Arm> sorted;
    for (ArmEnd e : ends) {
        const Vec3 mid = (e.edge[0] + e.edge[1]) * 0.5f;
        const Vec2 d = Vec2(mid.x, mid.z) - centre;
        const float side = d.x * (e.edge[0].z - mid.z) - d.y * (e.edge[0].x - mid.x);
        if (side > 0.0f) {
            std::swap(e.edge[0], e.edge[1]);
            std::swap(e.outer[0], e.outer[1]);
        }
        sorted.push_back({std::atan2(d.y, d.x), e});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Arm& a, const Arm& b) { return a.angle < b.angle; });

    constexpr float TwoPi = 6.2831853f;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const Arm& a = sorted[i];
        const Arm& b = sorted[(i + 1) % sorted.size()];
        float gap = b.angle - a.angle;
        if (gap <= 0.0f) gap += TwoPi;
        if (gap > TwoPi * 0.53f || !a.end.paved || !b.end.paved) continue;
        CornerPiece piece{cornerOutline(a.end, b.end, info.radius), a.end.edge[1], b.end.edge[0]};
        for (Vec3& v : piece.outline) v.y += KerbHeight;
        out.push_back(std::move(piece));
    }
    return out;
}

bool edgeLines(const RoadNetwork& net, const RoadEdge& edge, EdgeLines& out) {
    std::vector<Vec3> line = edge.points;
    if (edge.loop) line.push_back(line.front());
    const float len = polyline::length(line);
    const float s0 = edge.startJunction >= 0 ? net.junctions[size_t(edge.startJunction)].radius : 0.0f;
    const float s1 = len - (edge.endJunction >= 0 ? net.junctions[size_t(edge.endJunction)].radius : 0.0f);
    if (s1 - s0 < 0.5f) return false;
    out.centre = polyline::slice(line, s0, s1);
    const float hw = edge.width * 0.5f;
    out.left = polyline::offset(out.centre, -hw);
    out.right = polyline::offset(out.centre, hw);
    out.outerLeft = polyline::offset(out.centre, -(hw + edge.pavement));
    out.outerRight = polyline::offset(out.centre, hw + edge.pavement);
    return true;
}

std::vector<std::vector<ArmEnd>> junctionArms(const RoadNetwork& net) {
    std::vector<std::vector<ArmEnd>> arms(net.junctions.size());
    for (const RoadEdge& edge : net.edges) {
        EdgeLines l;
        if (!edgeLines(net, edge, l) || l.centre.size() < 2) continue;
        const std::vector<Vec3>& c = l.centre;
        const bool paved = edge.pavement > 0.0f;
        if (edge.startJunction >= 0)
            arms[size_t(edge.startJunction)].push_back({{l.left.front(), l.right.front()},
                                                        {l.outerLeft.front(), l.outerRight.front()},
                                                        glm::normalize(c[0] - c[1]), paved});
        if (edge.endJunction >= 0)
            arms[size_t(edge.endJunction)].push_back({{l.left.back(), l.right.back()},
                                                      {l.outerLeft.back(), l.outerRight.back()},
                                                      glm::normalize(c.back() - c[c.size() - 2]), paved});
    }
    return arms;
}

namespace {

// The pavement round each corner of a junction, from one arm's kerb to the next one's:
// up to the corner where their outer edges meet, with a kerb along the junction floor.
bool cornerPavements(MeshBuilder& mb, const JunctionInfo& info, const std::vector<ArmEnd>& ends) {
    const std::vector<CornerPiece> pieces = cornerPieces(info, ends);
    for (const CornerPiece& p : pieces) {
        mb.setColour(Pavement);
        mb.flatPolygon(p.outline, Up);
        mb.setColour(KerbStone);
        const Vec3 inner = info.position - p.kerbFrom;
        const Vec3 along = p.kerbTo - p.kerbFrom;
        wall(mb, {p.kerbFrom, p.kerbTo}, 0.0f, KerbHeight, glm::dot(polyline::rightOf(along), inner) > 0.0f ? 1.0f : -1.0f);
    }
    return !pieces.empty();
}

// A white bar across every lane that stops for a light, at the mouth of its junction.
void stopLines(engine::Scene& scene, Object& roads, const RoadNetwork& net) {
    MeshBuilder mb;
    mb.setColour(White);
    for (const LightSpot& l : net.lights)
        for (const StopZone& z : l.lanes) {
            const Vec3 f = headingDirection(z.heading), r = polyline::rightOf(f);
            const Vec3 c = z.centre + f * (z.length * 0.5f - 0.35f) + Up * MarkingLift;
            const float hw = z.width * 0.5f - 0.1f;
            mb.flatQuad(c - r * hw - f * 0.25f, c + r * hw - f * 0.25f, c + r * hw + f * 0.25f, c - r * hw + f * 0.25f, Up);
        }
    if (!mb.empty()) meshObject(scene, "Stop Lines", &roads, mb, false, 1.0f);
}

constexpr int TerrainChunkCells = 64;
constexpr float FlatTolerance = 0.002f;  // ground this level draws as the same in big pieces
constexpr float SkirtDepth = 4.0f;  // deeper than any step between a coarse and a fine edge

// Grass low, rock on slopes, snow high, with broad patches of lighter and darker grass:
// smooth over tens of metres, so the coarse stand-ins of a chunk look the same.
Vec4 terrainColour(const TerrainGrid& g, int gx, int gz) {
    const float h = g.sample(gx, gz);
    const float slope = std::max(std::abs(g.sample(gx + 1, gz) - g.sample(gx - 1, gz)),
                                 std::abs(g.sample(gx, gz + 1) - g.sample(gx, gz - 1))) /
                        (2.0f * g.cellSize);
    const float x = float(gx) * g.cellSize, z = float(gz) * g.cellSize;
    const float patch = std::sin(x * 0.043f + std::sin(z * 0.021f) * 2.0f) * std::sin(z * 0.037f + x * 0.011f);
    Vec4 c = Vec4(0.33f, 0.50f, 0.24f, 1.0f) + Vec4(0.035f, 0.045f, 0.02f, 0.0f) * patch;
    c = glm::mix(c, Vec4(0.46f, 0.44f, 0.40f, 1.0f), std::clamp((slope - 0.8f) * 2.0f, 0.0f, 1.0f));
    c = glm::mix(c, Vec4(0.92f, 0.93f, 0.96f, 1.0f), std::clamp((h - 165.0f) / 20.0f, 0.0f, 1.0f));
    c.a = 1.0f;
    return c;
}

// Which cells of the grid lie under a road, its pavements or a margin of two cells beside
// them: there the ground is levelled into the road, so no coarse stand-in may span it.
struct RoadCells {
    int width = 0, depth = 0;  // cells along X and Z
    std::vector<uint8_t> near;

    RoadCells(const RoadNetwork& net, const TerrainGrid& g) : width(std::max(0, g.width - 1)), depth(std::max(0, g.depth - 1)) {
        near.assign(size_t(width) * size_t(depth), 0);
        for (const RoadEdge& e : net.edges) {
            const float reach = e.width * 0.5f + e.pavement + 2.0f * g.cellSize;
            for (size_t i = 0; i + 1 < e.points.size(); ++i) {
                const Vec2 a{e.points[i].x, e.points[i].z}, b{e.points[i + 1].x, e.points[i + 1].z};
                const int steps = std::max(1, int(glm::length(b - a) / g.cellSize));
                for (int k = 0; k <= steps; ++k) mark(g, glm::mix(a, b, float(k) / float(steps)), reach);
            }
        }
    }
    // Every cell whose square, grown by `reach`, holds the point.
    void mark(const TerrainGrid& g, Vec2 p, float reach) {
        const Vec2 lo = (p - g.origin - Vec2(reach)) / g.cellSize, hi = (p - g.origin + Vec2(reach)) / g.cellSize;
        const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(width - 1, int(std::ceil(hi.x)));
        const int z0 = std::max(0, int(std::floor(lo.y))), z1 = std::min(depth - 1, int(std::ceil(hi.y)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) near[size_t(z) * size_t(width) + size_t(x)] = 1;
    }
    bool any(int cx, int cz, int cellsX, int cellsZ) const {
        for (int z = cz; z < cz + cellsZ && z < depth; ++z)
            for (int x = cx; x < cx + cellsX && x < width; ++x)
                if (near[size_t(z) * size_t(width) + size_t(x)]) return true;
        return false;
    }
};

bool flatCells(const TerrainGrid& g, int cx, int cz, int cellsX, int cellsZ, float tolerance = 0.05f) {
    float low = g.sample(cx, cz), high = low;
    for (int z = cz; z <= cz + cellsZ; ++z)
        for (int x = cx; x <= cx + cellsX; ++x) {
            low = std::min(low, g.sample(x, z));
            high = std::max(high, g.sample(x, z));
        }
    return high - low < tolerance;
}

// One chunk of `cellsX` x `cellsZ` cells from grid point (cx, cz), in blocks of `step` cells
// (the last ones shorter, so neighbours meet). A flat block is two triangles, and so is a
// sloping one when `coarseSlopes` allows, except where a road levels into the slope: that
// block keeps every cell, so a coarse slope never rises over the road. Where such a block meets a coarse one, its points along the shared side sit on the
// coarse block's straight edge, leaving no crack. A skirt hangs from the chunk's rim, facing
// both ways, to close the cracks where a coarser neighbour's edge runs straight.
std::shared_ptr<engine::Mesh> terrainChunk(const TerrainGrid& g, const RoadCells& roads, int cx, int cz, int cellsX,
                                           int cellsZ, int step, bool coarseSlopes) {
    const int bx = (cellsX + step - 1) / step, bz = (cellsZ + step - 1) / step;
    std::vector<uint8_t> fine(size_t(bx) * size_t(bz), 0);
    auto blockFine = [&](int x, int z) {
        return x >= 0 && z >= 0 && x < bx && z < bz && fine[size_t(z) * size_t(bx) + size_t(x)];
    };
    for (int z = 0; z < bz; ++z)
        for (int x = 0; x < bx; ++x) {
            const int x0 = x * step, z0 = z * step;
            const int w = std::min(step, cellsX - x0), d = std::min(step, cellsZ - z0);
            fine[size_t(z) * size_t(bx) + size_t(x)] =
                coarseSlopes ? roads.any(cx + x0, cz + z0, w, d) && !flatCells(g, cx + x0, cz + z0, w, d)
                             : !flatCells(g, cx + x0, cz + z0, w, d, FlatTolerance);
        }

    auto mesh = std::make_shared<engine::Mesh>();
    const int nx = cellsX + 1;
    std::vector<int64_t> slot(size_t(nx) * size_t(cellsZ + 1), -1);  // grid point -> vertex
    // A point of a fine block on its side towards a coarse one lies on that block's edge.
    auto height = [&](int x, int z) {
        const float h = g.sample(cx + x, cz + z);
        if (x % step != 0 && z % step == 0 && z < cellsZ + 1) {
            const int below = z / step - 1, above = z / step;
            const int col = x / step;
            const bool between = blockFine(col, below) != blockFine(col, above) && below >= 0 && above < bz;
            if (between) {
                const int x0 = col * step, x1 = std::min(x0 + step, cellsX);
                const float t = float(x - x0) / float(x1 - x0);
                return glm::mix(g.sample(cx + x0, cz + z), g.sample(cx + x1, cz + z), t);
            }
        }
        if (z % step != 0 && x % step == 0) {
            const int left = x / step - 1, right = x / step;
            const int row = z / step;
            const bool between = blockFine(left, row) != blockFine(right, row) && left >= 0 && right < bx;
            if (between) {
                const int z0 = row * step, z1 = std::min(z0 + step, cellsZ);
                const float t = float(z - z0) / float(z1 - z0);
                return glm::mix(g.sample(cx + x, cz + z0), g.sample(cx + x, cz + z1), t);
            }
        }
        return h;
    };
    auto vertex = [&](int x, int z) {
        int64_t& v = slot[size_t(z) * size_t(nx) + size_t(x)];
        if (v < 0) {
            v = int64_t(mesh->vertices.size());
            mesh->vertices.push_back({float(cx + x) * g.cellSize, height(x, z), float(cz + z) * g.cellSize});
            mesh->colours.push_back(terrainColour(g, cx + x, cz + z));
        }
        return uint32_t(v);
    };
    // Clockwise seen from above (+Y) in the left-handed world.
    auto quad = [&](int x0, int z0, int x1, int z1) {
        const uint32_t a = vertex(x0, z0), b = vertex(x1, z0), c = vertex(x0, z1), d = vertex(x1, z1);
        mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    };
    for (int z = 0; z < bz; ++z)
        for (int x = 0; x < bx; ++x) {
            const int x0 = x * step, z0 = z * step;
            const int x1 = std::min(x0 + step, cellsX), z1 = std::min(z0 + step, cellsZ);
            if (!blockFine(x, z)) {
                quad(x0, z0, x1, z1);
                continue;
            }
            for (int j = z0; j < z1; ++j)
                for (int i = x0; i < x1; ++i) quad(i, j, i + 1, j + 1);
        }
    mesh->recalculateNormals();

    // The rim, once round through the points in use: its own vertex pairs (top and bottom),
    // lit as flat ground.
    std::vector<uint32_t> rim;
    auto onRim = [&](int x, int z) {
        const int64_t v = slot[size_t(z) * size_t(nx) + size_t(x)];
        if (v >= 0) rim.push_back(uint32_t(v));
    };
    for (int x = 0; x <= cellsX; ++x) onRim(x, 0);
    for (int z = 1; z <= cellsZ; ++z) onRim(cellsX, z);
    for (int x = cellsX; x-- > 0;) onRim(x, cellsZ);
    for (int z = cellsZ; z-- > 1;) onRim(0, z);
    const uint32_t first = uint32_t(mesh->vertices.size());
    for (uint32_t i : rim) {
        const Vec3 top = mesh->vertices[i];
        const Vec4 colour = mesh->colours[i];
        mesh->vertices.insert(mesh->vertices.end(), {top, top - Vec3(0.0f, SkirtDepth, 0.0f)});
        mesh->colours.insert(mesh->colours.end(), {colour, colour});
        mesh->normals.insert(mesh->normals.end(), {Vec3(0, 1, 0), Vec3(0, 1, 0)});
    }
    const uint32_t count = uint32_t(rim.size());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t a = first + 2 * i, b = first + 2 * ((i + 1) % count);
        mesh->indices.insert(mesh->indices.end(), {a, a + 1, b, b, a + 1, b + 1, a, b, a + 1, b, b + 1, a + 1});
    }
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace

engine::Quat yawRotation(float degrees) { return engine::math::fromEuler({0.0f, degrees, 0.0f}); }

Object& meshObject(engine::Scene& scene, const char* name, Object* parent, MeshBuilder& mb, bool collide,
                   float depthOffset) {
    Object& o = scene.createObject(name, parent);
    auto mesh = mb.finish();
    engine::Material m;
    m.depthOffset = depthOffset;
    o.addComponent<engine::MeshRenderer>(mesh, m);
    if (collide && !mesh->indices.empty()) {
        auto& c = o.addComponent<engine::MeshCollider>();
        c.vertices = mesh->vertices;
        c.indices = mesh->indices;
    }
    return o;
}

void buildTerrain(engine::Scene& scene, Object& root, const TerrainGrid& g, const RoadNetwork& net, MapWorld& world) {
    Object& t = scene.createObject(TerrainName, &root);
    t.transform().localPosition = {g.origin.x, 0.0f, g.origin.y};
    auto& hf = t.addComponent<engine::HeightfieldCollider>();
    hf.width = g.width;
    hf.depth = g.depth;
    hf.cellSize = g.cellSize;
    hf.heights = g.heights;
    world.terrain = t;

    // Render in chunks so distant ones can be culled, each with coarser stand-ins for the
    // distance: the far hills cost a fraction of their triangles, the ground along roads
    // keeps its detail. Up close, level ground is drawn in blocks of four cells, as flat.
    const RoadCells roadCells(net, g);
    for (int cz = 0; cz < g.depth - 1; cz += TerrainChunkCells)
        for (int cx = 0; cx < g.width - 1; cx += TerrainChunkCells) {
            const int cellsX = std::min(TerrainChunkCells, g.width - 1 - cx);
            const int cellsZ = std::min(TerrainChunkCells, g.depth - 1 - cz);
            Object& o = scene.createObject("Terrain Chunk", &t);
            auto& r = o.addComponent<engine::MeshRenderer>(terrainChunk(g, roadCells, cx, cz, cellsX, cellsZ, 2, false));
            // The ground takes shadows but throws none: a chunk would cost a shadow draw call
            // and its slopes only shade themselves, which the sun's angle already does.
            r.material().castShadows = false;
            std::vector<engine::MeshRenderer::Lod> lods;
            size_t triangles = r.mesh()->indices.size();
            for (const auto& [step, from] : {std::pair{2, 140.0f}, std::pair{4, 320.0f}}) {
                auto lod = terrainChunk(g, roadCells, cx, cz, cellsX, cellsZ, step, true);
                // Level ground is coarse already: a stand-in no coarser would only cost a mesh.
                if (lod->indices.size() >= triangles) continue;
                triangles = lod->indices.size();
                lods.push_back({std::move(lod), from});
            }
            r.setLods(std::move(lods));
        }
}

void buildRoads(engine::Scene& scene, Object& root, const MapData& map, const RoadNetwork& net, MapWorld& world,
                bool detailed) {
    Object& roads = scene.createObject("Roads", &root);
    world.roads = roads;
    std::vector<std::vector<Vec3>> corners(net.junctions.size());  // cut ends of the arms
    const std::vector<std::vector<ArmEnd>> arms = junctionArms(net);  // the same, with pavements
    for (size_t e = 0; e < net.edges.size(); ++e) {
        const RoadEdge& edge = net.edges[e];
        EdgeLines lines;
        if (!edgeLines(net, edge, lines)) continue;
        const std::vector<Vec3>& c = lines.centre;
        const float hw = edge.width * 0.5f;
        const std::vector<Vec3>&left = lines.left, &right = lines.right;
        if (edge.startJunction >= 0) corners[size_t(edge.startJunction)].insert(corners[size_t(edge.startJunction)].end(), {left.front(), right.front()});
        if (edge.endJunction >= 0) corners[size_t(edge.endJunction)].insert(corners[size_t(edge.endJunction)].end(), {left.back(), right.back()});
        const std::vector<Vec3>&outerLeft = lines.outerLeft, &outerRight = lines.outerRight;

        MeshBuilder surface;
        surface.setColour(Asphalt);
        strip(surface, left, right, 0.0f);
        const std::string name = "Road " + (map.roads[size_t(edge.road)].name.empty() ? std::to_string(edge.road)
                                                                                        : map.roads[size_t(edge.road)].name);
        Object& ro = meshObject(scene, name.c_str(), &roads, surface, true);

        // Kerbs and pavements in town; a gravel verge on country roads.
        MeshBuilder side;
        for (float s : {-1.0f, 1.0f}) {
            const std::vector<Vec3> edgeLine = s < 0 ? left : right;
            if (edge.pavement > 0.0f) {
                const std::vector<Vec3>& outer = s < 0 ? outerLeft : outerRight;
                side.setColour(KerbStone);
                wall(side, edgeLine, 0.0f, KerbHeight, -s);
                wall(side, outer, -0.4f, KerbHeight, s);
                side.setColour(Pavement);
                if (s < 0) strip(side, outer, edgeLine, KerbHeight);
                else strip(side, edgeLine, outer, KerbHeight);
            } else {
                // Slopes from the road edge down to the levelled ground beside it.
                std::vector<Vec3> outer = polyline::offset(c, s * (hw + 1.2f));
                for (Vec3& v : outer) v.y -= 0.27f;
                std::vector<Vec3> inner = edgeLine;
                for (Vec3& v : inner) v.y -= 0.02f;
                side.setColour(Verge);
                if (s < 0) strip(side, outer, inner, 0.0f);
                else strip(side, inner, outer, 0.0f);
            }
        }
        meshObject(scene, KerbsName, &ro, side, true);
        if (detailed && edge.pavement > 0.0f) {
            // A band of kerb stones along the top of the kerb: drawn over the pavement, never
            // part of its collider.
            MeshBuilder stones;
            stones.setColour(KerbStone);
            strip(stones, left, polyline::offset(c, -(hw + KerbStoneWidth)), KerbHeight + MarkingLift * 0.25f);
            strip(stones, polyline::offset(c, hw + KerbStoneWidth), right, KerbHeight + MarkingLift * 0.25f);
            meshObject(scene, "Kerb Stones", &ro, stones, false, 1.0f);
        }

        // Markings: edge lines, a dashed centre line (double yellow on wide roads), lane
        // dividers. A car park's only markings are its spaces'.
        if (edge.carPark) continue;
        MeshBuilder marks;
        marks.setColour(White);
        dashes(marks, polyline::offset(c, -hw + 0.35f), 0.15f, 0.0f, 0.0f);
        dashes(marks, polyline::offset(c, hw - 0.35f), 0.15f, 0.0f, 0.0f);
        if (edge.lanes > 1) {
            marks.setColour(Yellow);
            dashes(marks, polyline::offset(c, -0.15f), 0.12f, 0.0f, 0.0f);
            dashes(marks, polyline::offset(c, 0.15f), 0.12f, 0.0f, 0.0f);
            marks.setColour(White);
            const float lw = edge.width / float(2 * edge.lanes);
            for (int l = 1; l < edge.lanes; ++l)
                for (float s : {-1.0f, 1.0f}) dashes(marks, polyline::offset(c, s * lw * float(l)), 0.12f, 3.0f, 6.0f);
        } else {
            dashes(marks, c, 0.12f, 3.0f, 6.0f);
        }
        meshObject(scene, "Markings", &ro, marks, false, 1.0f);
    }

    if (detailed) stopLines(scene, roads, net);

    // Junction floors: the hull of the arms' cut ends, so the floor meets every road edge
    // and the far kerb of a T runs straight; a disc when too few arms were drawn.
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        const JunctionInfo& info = net.junctions[j];
        std::vector<Vec3> ring = convexHull(corners[j]);
        if (ring.size() < 3) {
            ring.clear();
            for (int k = 0; k < 24; ++k) {
                const float a = float(k) / 24.0f * 6.2831853f;
                ring.push_back(info.position + Vec3(std::sin(a), 0.0f, std::cos(a)) * info.radius);
            }
        }
        for (Vec3& v : ring) v.y = info.position.y + 0.01f;
        MeshBuilder mb;
        mb.setColour(JunctionAsphalt);
        mb.flatPolygon(ring, Up);
        Object& floor = meshObject(scene, ("Junction " + std::to_string(j)).c_str(), &roads, mb, true);
        MeshBuilder pavements;
        if (cornerPavements(pavements, info, arms[j])) meshObject(scene, CornersName, &floor, pavements, true);
    }
}

float Surface::at(Vec2 p) const {
    float best = 1e9f, height = 0.0f, reach = 0.0f, kerb = 0.0f;
    for (const RoadEdge& e : net_.edges)
        for (size_t i = 0; i + 1 < e.points.size(); ++i) {
            const Vec2 a(e.points[i].x, e.points[i].z), b(e.points[i + 1].x, e.points[i + 1].z);
            const Vec2 ab = b - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            const float d = glm::length(p - (a + ab * t));
            if (d < best) {
                best = d;
                height = e.points[i].y + (e.points[i + 1].y - e.points[i].y) * t;
                reach = e.width * 0.5f;
                kerb = e.pavement > 0.0f ? e.pavement : 0.0f;
            }
        }
    for (const JunctionInfo& j : net_.junctions)
        if (glm::length(p - Vec2(j.position.x, j.position.z)) < j.radius) return j.position.y;
    if (best <= reach) return height;
    if (best <= reach + kerb) return height + KerbHeight;
    return ground(p);
}

float Surface::ground(Vec2 p) const { return g_.heightAt(p.x, p.y); }

}  // namespace maps::detail
