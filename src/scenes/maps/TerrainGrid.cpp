#include "scenes/maps/TerrainGrid.h"

#include <algorithm>
#include <cmath>

#include "scenes/maps/RoadNetwork.h"

namespace maps {

namespace {

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance from p to the rectangle (0 inside).
float rectDistance(const FlatArea& f, Vec2 p) {
    const float dx = std::max({f.min.x - p.x, 0.0f, p.x - f.max.x});
    const float dz = std::max({f.min.y - p.y, 0.0f, p.y - f.max.y});
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

float TerrainGrid::sample(int x, int z) const {
    x = std::clamp(x, 0, width - 1);
    z = std::clamp(z, 0, depth - 1);
    return heights[size_t(z) * size_t(width) + size_t(x)];
}

float TerrainGrid::heightAt(float x, float z) const {
    if (width < 1 || depth < 1) return 0.0f;
    const float gx = std::clamp((x - origin.x) / cellSize, 0.0f, float(width - 1));
    const float gz = std::clamp((z - origin.y) / cellSize, 0.0f, float(depth - 1));
    const int ix = std::min(int(gx), std::max(width - 2, 0));
    const int iz = std::min(int(gz), std::max(depth - 2, 0));
    const float fx = gx - float(ix), fz = gz - float(iz);
    const float a = sample(ix, iz), b = sample(ix + 1, iz), c = sample(ix, iz + 1), d = sample(ix + 1, iz + 1);
    return (a * (1 - fx) + b * fx) * (1 - fz) + (c * (1 - fx) + d * fx) * fz;
}

bool TerrainGrid::contains(Vec2 p) const {
    const Vec2 hi = extentMax();
    return p.x >= origin.x && p.y >= origin.y && p.x <= hi.x && p.y <= hi.y;
}

float naturalHeight(const TerrainData& t, Vec2 p) {
    float h = t.baseHeight;
    for (const HillFeature& hill : t.hills) {
        const float d = glm::length(p - hill.centre);
        if (d < hill.radius) h += hill.height * 0.5f * (1.0f + std::cos(3.14159265f * d / hill.radius));
    }
    for (const FlatArea& f : t.flats) {
        const float d = rectDistance(f, p);
        const float w = f.blend > 0.0f ? 1.0f - smooth01(d / f.blend) : (d <= 0.0f ? 1.0f : 0.0f);
        h = h + (f.height - h) * w;
    }
    return h;
}

TerrainGrid buildTerrainGrid(const TerrainData& t, const RoadNetwork* roads) {
    TerrainGrid g;
    g.origin = t.origin;
    g.cellSize = std::clamp(t.cellSize, 0.5f, 50.0f);
    if (t.rows.size() >= 2 && t.rows.front().size() >= 2) {
        g.depth = std::min(int(t.rows.size()), MaxTerrainSamples + 1);
        g.width = std::min(int(t.rows.front().size()), MaxTerrainSamples + 1);
        g.heights.assign(size_t(g.width) * size_t(g.depth), 0.0f);
        for (int z = 0; z < g.depth; ++z)
            for (int x = 0; x < g.width && x < int(t.rows[size_t(z)].size()); ++x)
                g.heights[size_t(z) * size_t(g.width) + size_t(x)] = t.rows[size_t(z)][size_t(x)];
    } else {
        // Clamped as well as reported by the reader, so an unchecked map cannot exhaust memory.
        g.width = std::clamp(int(std::floor(std::max(t.size.x, 0.0f) / g.cellSize)) + 1, 2, MaxTerrainSamples + 1);
        g.depth = std::clamp(int(std::floor(std::max(t.size.y, 0.0f) / g.cellSize)) + 1, 2, MaxTerrainSamples + 1);
        g.heights.resize(size_t(g.width) * size_t(g.depth));
        for (int z = 0; z < g.depth; ++z)
            for (int x = 0; x < g.width; ++x)
                g.heights[size_t(z) * size_t(g.width) + size_t(x)] =
                    naturalHeight(t, g.origin + Vec2(float(x), float(z)) * g.cellSize);
    }
    if (!roads) return g;

    // Level the ground under each road and blend it back over a band beside it. Each
    // sample keeps the nearest road and the nearest one at a clearly different height (the
    // next leg of a hairpin): between the two the ground ramps instead of stepping.
    struct Reach {
        float excess = 1e9f;  // distance beyond the levelled strip (0 inside it)
        float distance = 1e9f;
        float weight = 0.0f;
        float target = 0.0f;
        bool closer(const Reach& o) const { return excess < o.excess || (excess == o.excess && distance < o.distance); }
    };
    std::vector<Reach> first(g.heights.size()), second(g.heights.size());
    const float band = 24.0f;
    const float distinct = 0.5f;  // metres of height that make a second road worth blending
    // Deep enough that the heightfield's own triangulation never rises through a sloping,
    // curving road surface.
    constexpr float SinkBelowRoad = 0.25f;
    for (const RoadEdge& e : roads->edges) {
        // Wide enough that every grid cell under the road has all four corners levelled.
        const float inner = e.width * 0.5f + std::max(e.pavement, 1.2f) + 1.0f + 1.5f * g.cellSize;
        const float outer = inner + band;
        for (size_t i = 0; i + 1 < e.points.size(); ++i) {
            const Vec3 a = e.points[i], b = e.points[i + 1];
            const Vec2 a2(a.x, a.z), b2(b.x, b.z);
            const Vec2 lo = glm::min(a2, b2) - Vec2(outer), hi = glm::max(a2, b2) + Vec2(outer);
            const int x0 = std::max(0, int(std::floor((lo.x - g.origin.x) / g.cellSize)));
            const int x1 = std::min(g.width - 1, int(std::ceil((hi.x - g.origin.x) / g.cellSize)));
            const int z0 = std::max(0, int(std::floor((lo.y - g.origin.y) / g.cellSize)));
            const int z1 = std::min(g.depth - 1, int(std::ceil((hi.y - g.origin.y) / g.cellSize)));
            const Vec2 ab = b2 - a2;
            const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const Vec2 p = g.origin + Vec2(float(x), float(z)) * g.cellSize;
                    const float s = std::clamp(glm::dot(p - a2, ab) / len2, 0.0f, 1.0f);
                    const float d = glm::length(p - (a2 + ab * s));
                    if (d >= outer) continue;
                    Reach r;
                    r.distance = d;
                    r.excess = std::max(d - inner, 0.0f);
                    r.weight = 1.0f - smooth01(r.excess / band);
                    r.target = a.y + (b.y - a.y) * s - SinkBelowRoad;
                    const size_t k = size_t(z) * size_t(g.width) + size_t(x);
                    Reach& f = first[k];
                    Reach& sc = second[k];
                    if (r.closer(f)) {
                        if (f.weight > 0.0f && std::abs(f.target - r.target) > distinct) sc = f;
                        f = r;
                    } else if (std::abs(f.target - r.target) > distinct && r.closer(sc)) {
                        sc = r;
                    }
                }
        }
    }
    for (size_t k = 0; k < g.heights.size(); ++k) {
        const Reach& f = first[k];
        if (f.weight <= 0.0f) continue;
        float target = f.target;
        const Reach& sc = second[k];
        if (f.excess > 0.0f && sc.weight > 0.0f && std::abs(sc.target - f.target) > distinct) {
            // Inverse-square in the distance beyond each strip, faded by each road's band.
            const float a1 = f.weight / ((f.excess + 0.5f) * (f.excess + 0.5f));
            const float a2 = sc.weight / ((sc.excess + 0.5f) * (sc.excess + 0.5f));
            target = (f.target * a1 + sc.target * a2) / (a1 + a2);
        }
        g.heights[k] += (target - g.heights[k]) * std::max(f.weight, sc.weight);
    }
    return g;
}

}  // namespace maps
