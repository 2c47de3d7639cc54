// maprender FILE OUT.png: draws a map from above: terrain shading, roads, the road-node
// graph (next links with arrows, junction branches), junctions, traffic lights with their
// stop zones, zones, start points, traffic gateways (heading and a line to the node a car
// placed there drives to; red when it could never spawn) and removal zones. Pure CPU
// raster written with stb_image_write.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "scenes/maps/GatewayPlacement.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"
#include "traffic/ESGateWaySpawnSetup.h"

namespace {

using maps::Vec2;
using maps::Vec3;

// Rasterises a map into an RGB image held in memory and saves it at the end. main loads the map,
// derives the road network and then the terrain grid from it, picks the world rectangle to show
// and lets the Canvas fix its scale from that. Drawing has no depth: a later layer overwrites the
// pixels beneath, so terrain comes first and gateways last, and moving a loop changes what stays
// visible. Positions are in world units until toPixel converts them, while line widths and disc
// radii are given in pixels.
struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    // The longer side gets maxPixels and the other follows at the same scale: a 1000 by 500 window
    // at 2400 gives scale 2.4 and 2400x1200 pixels. The lower bound of 1 keeps a very thin window
    // from having no rows or columns. Pixels start black, which is what remains outside the
    // terrain.
    Canvas(Vec2 lo, Vec2 hi, int maxPixels) : lo_(lo) {
        const Vec2 size = hi - lo;
        scale_ = float(maxPixels) / std::max(size.x, size.y);
        w_ = std::max(1, int(size.x * scale_));
        h_ = std::max(1, int(size.y * scale_));
        px_.assign(size_t(w_) * size_t(h_) * 3, 0);
    }
    int width() const { return w_; }
    int height() const { return h_; }
    float scale() const { return scale_; }
    // World (x, z) to pixel: north (+Z) up.
    Vec2 toPixel(Vec2 p) const { return {(p.x - lo_.x) * scale_, float(h_) - (p.y - lo_.y) * scale_}; }
    // Inverse of toPixel taken at the pixel's centre, hence the half pixel; y runs down in the
    // image but up in the world, so row 0 is the northern edge.
    Vec2 toWorld(int x, int y) const { return {lo_.x + (float(x) + 0.5f) / scale_, lo_.y + (float(h_ - y) - 0.5f) / scale_}; }

    // Drops pixels outside the image, so the shapes built on it may hang over the edge without
    // clipping of their own.
    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Tests pixel centres against the radius. The extra pixel on each side of the loops makes up
    // for int() cutting off fractions.
    void disc(Vec2 c, float r, Rgb col) {
        for (int y = int(c.y - r) - 1; y <= int(c.y + r) + 1; ++y)
            for (int x = int(c.x - r) - 1; x <= int(c.x + r) + 1; ++x)
                if (glm::length(Vec2(float(x) + 0.5f, float(y) + 0.5f) - c) <= r) set(x, y, col);
    }
    // Stamps overlapping discs about half a pixel apart: a 10 pixel line takes 20 steps and 21
    // discs. At least one step keeps the division valid when both ends coincide.
    void line(Vec2 a, Vec2 b, float width, Rgb col) {
        const float len = glm::length(b - a);
        const int steps = std::max(1, int(len * 2.0f));
        for (int i = 0; i <= steps; ++i) disc(a + (b - a) * (float(i) / float(steps)), width * 0.5f, col);
    }
    void worldLine(Vec2 a, Vec2 b, float pixels, Rgb col) { line(toPixel(a), toPixel(b), pixels, col); }
    void arrow(Vec2 a, Vec2 b, Rgb col) {
        const Vec2 pa = toPixel(a), pb = toPixel(b);
        line(pa, pb, 1.2f, col);
        const Vec2 d = pb - pa;
        const float l = glm::length(d);
        // Very short links stay plain lines; this also keeps the division below away from a zero
        // length.
        if (l < 4.0f) return;
        const Vec2 u = d / l, n(-u.y, u.x);
        // The head sits past the middle, so links running both ways between two nodes show two
        // heads: on 100 pixels, one is 60 from the first node and the other 40.
        const Vec2 tip = pa + d * 0.6f;
        line(tip, tip - u * 5.0f + n * 3.0f, 1.2f, col);
        line(tip, tip - u * 5.0f - n * 3.0f, 1.2f, col);
    }
    // Outlines a turned rectangle; angles are in degrees and size.y, the height, is ignored.
    // extraYaw turns only the box's axes, not b.centre, so a caller whose centre is relative to
    // something turned must rotate it first, as main does for the gas station.
    void box(const maps::ZoneBox& b, Vec2 offset, float extraYaw, Rgb col) {
        const float r = glm::radians(b.yaw + extraYaw);
        const Vec2 ax(std::cos(r), -std::sin(r)), az(std::sin(r), std::cos(r));
        const Vec2 c = offset + b.centre;
        Vec2 k[4];
        // Corners go round the edge, (-,-), (+,-), (+,+), (-,+), so joining each to the next draws
        // four sides and no diagonal.
        for (int i = 0; i < 4; ++i)
            k[i] = c + ax * (0.5f * b.size.x * ((i == 1 || i == 2) ? 1.0f : -1.0f)) +
                   az * (0.5f * b.size.z * (i >= 2 ? 1.0f : -1.0f));
        for (int i = 0; i < 4; ++i) worldLine(k[i], k[(i + 1) % 4], 2.0f, col);
    }
    // The row stride is w_ * 3 bytes because rows are packed without padding; it must change
    // together with the layout of px_.
    bool write(const std::string& path) const { return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0; }

private:
    Vec2 lo_;
    // Pixels per world unit, the same on both axes.
    float scale_;
    int w_, h_;
    // Three bytes per pixel, row by row from the top.
    std::vector<uint8_t> px_;
};

// Seen from above: height is dropped and the result's y holds world z.
Vec2 xz(const Vec3& v) { return {v.x, v.z}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: maprender FILE.json OUT.png [XMIN ZMIN XMAX ZMAX]\n");
        return 2;
    }
    const std::optional<maps::MapData> map = maps::loadMap(argv[1]);
    if (!map) return 2;
    const maps::RoadNetwork net = maps::buildRoadNetwork(*map);
    const maps::TerrainGrid grid = maps::buildTerrainGrid(map->terrain, &net);

    // Frame the roads and zones (not the whole terrain) so the graph stays readable.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const maps::GraphNode& n : net.nodes) {
        lo = glm::min(lo, xz(n.position));
        hi = glm::max(hi, xz(n.position));
    }
    // Without nodes the bounds are still inverted (1e9 against -1e9), so the whole terrain is
    // framed instead.
    if (lo.x > hi.x) {
        lo = grid.origin;
        hi = grid.extentMax();
    }
    lo -= Vec2(40.0f);
    hi += Vec2(40.0f);
    // A window of the map given on the command line, to look closely at one place.
    if (argc == 7) {
        const float x0 = std::strtof(argv[3], nullptr), z0 = std::strtof(argv[4], nullptr);
        const float x1 = std::strtof(argv[5], nullptr), z1 = std::strtof(argv[6], nullptr);
        // The negated comparison also rejects NaN, and the isfinite tests catch infinities, which
        // strtof accepts as text; either would spoil the scale.
        if (!(x1 > x0 && z1 > z0) || !std::isfinite(x0) || !std::isfinite(z0) || !std::isfinite(x1) || !std::isfinite(z1)) {
            std::fprintf(stderr, "maprender: the window needs XMIN < XMAX and ZMIN < ZMAX\n");
            return 2;
        }
        lo = {x0, z0};
        hi = {x1, z1};
    }
    Canvas c(lo, hi, 2400);

    // The height range stretches the shading over this map's own relief, whatever its absolute
    // heights.
    float hMin = 1e9f, hMax = -1e9f;
    for (float h : grid.heights) {
        hMin = std::min(hMin, h);
        hMax = std::max(hMax, h);
    }
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Vec2 w = c.toWorld(x, y);
            if (!grid.contains(w)) continue;
            // The divisor is at least 1, so flat terrain does not divide by zero.
            const float t = (grid.heightAt(w.x, w.y) - hMin) / std::max(hMax - hMin, 1.0f);
            // Contour lines every 10 m make the climb readable.
            const float m = std::fmod(grid.heightAt(w.x, w.y), 10.0f);
            // The dark band covers 5.0 to 5.6 m within each ten, so the lines sit at 5, 15, 25 m:
            // a height of 15.3 leaves 5.3 and is darkened.
            const bool contour = m > 5.0f && m < 5.6f;
            const float s = contour ? 0.8f : 1.0f;
            c.set(x, y, {uint8_t((70 + 120 * t) * s), uint8_t((110 + 100 * t) * s), uint8_t((60 + 140 * t) * s)});
        }
    for (const maps::BuildingData& b : map->buildings) {
        maps::ZoneBox zb{b.centre, b.yaw, {b.size.x, 1.0f, b.size.y}};
        c.box(zb, Vec2(0.0f), 0.0f, {150, 120, 100});
    }
    for (const maps::RoadEdge& e : net.edges) {
        // Copied because a closed road needs its first point added again at the end to draw the
        // last stretch.
        std::vector<Vec3> pts = e.points;
        if (e.loop) pts.push_back(pts.front());
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            c.worldLine(xz(pts[i]), xz(pts[i + 1]), std::max(2.0f, e.width * c.scale()), {95, 95, 100});
    }
    for (const maps::KerbData& k : map->kerbs)
        for (size_t i = 0; i + 1 < k.points.size(); ++i)
            c.worldLine(k.points[i], k.points[i + 1], std::max(1.5f, k.width * c.scale()), {220, 40, 30});
    for (const maps::JunctionInfo& j : net.junctions) {
        const Vec2 p = c.toPixel(xz(j.position));
        const float r = j.radius * c.scale();
        // The circle is 64 separate dots, so a large junction looks dotted.
        for (int k = 0; k < 64; ++k) {
            const float a = float(k) / 64.0f * 6.2831853f;
            c.disc(p + Vec2(std::cos(a), std::sin(a)) * r, 1.0f, {250, 220, 60});
        }
    }
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const maps::GraphNode& n = net.nodes[i];
        // A negative next means no following node and must be tested before the cast to size_t.
        if (n.next >= 0) c.arrow(xz(n.position), xz(net.nodes[size_t(n.next)].position), {240, 240, 255});
        for (int b : n.connected) c.arrow(xz(n.position), xz(net.nodes[size_t(b)].position), {255, 150, 40});
    }
    // Runs after all the arrows so the dots stay on top. Red marks a node with neither a next link
    // nor branches, orange one with branches, blue the rest.
    for (const maps::GraphNode& n : net.nodes)
        c.disc(c.toPixel(xz(n.position)), n.connected.empty() ? 1.8f : 2.6f,
               n.next < 0 && n.connected.empty() ? Rgb{255, 0, 0} : n.connected.empty() ? Rgb{40, 80, 220} : Rgb{255, 150, 40});
    for (const maps::LightSpot& l : net.lights) {
        c.disc(c.toPixel(xz(l.position)), 3.0f, l.group == 0 ? Rgb{230, 30, 30} : Rgb{30, 200, 60});
        for (const maps::StopZone& z : l.lanes)
            c.box({xz(z.centre), z.heading, {z.width, 1.0f, z.length}}, Vec2(0.0f), 0.0f, {255, 120, 0});
    }
    for (const maps::ZoneData& z : map->zones)
        c.box(z.box, Vec2(0.0f), 0.0f, z.kind == maps::ZoneData::Kind::Challenge ? Rgb{40, 140, 255} : Rgb{40, 230, 120});
    if (map->gasStation) {
        const maps::GasStationData& g = *map->gasStation;
        const float r = glm::radians(g.heading);
        // The zone's centre is relative to the station, so it is turned by the heading using the
        // same axes as box(): at heading 90 a centre of (0, 10) becomes (10, 0).
        const Vec2 rel(g.zone.centre.x * std::cos(r) + g.zone.centre.y * std::sin(r),
                       -g.zone.centre.x * std::sin(r) + g.zone.centre.y * std::cos(r));
        maps::ZoneBox z = g.zone;
        // Cleared because rel already carries the offset; box() would add it a second time.
        z.centre = Vec2(0.0f);
        c.box(z, g.position + rel, g.heading, {255, 230, 0});
    }
    for (const maps::CheckpointData& cp : map->checkpoints) c.box(cp.box, Vec2(0.0f), 0.0f, cp.finishLine ? Rgb{255, 255, 255} : Rgb{200, 60, 220});
    for (const maps::ParkingSpaceData& p : map->parkingSpaces)
        c.box({p.centre, p.yaw, {p.size.x, 1.0f, p.size.y}}, Vec2(0.0f), 0.0f, {230, 230, 230});
    for (const maps::StartPoint& s : map->starts) {
        const Vec3 d = maps::headingDirection(s.heading);
        c.disc(c.toPixel(s.position), 4.0f, {255, 0, 200});
        c.worldLine(s.position, s.position + Vec2(d.x, d.z) * 12.0f, 2.0f, {255, 0, 200});
    }
    for (const maps::ZoneBox& z : map->traffic.removalZones) c.box(z, Vec2(0.0f), 0.0f, {255, 40, 40});
    for (const maps::GatewayData& g : map->gateways) {
        // Gateways are judged by their computed placement. Cyan needs a target node, enough
        // distance to a light and, when laneFrom names a lane, sufficient alignment with it;
        // without a lane the alignment is not tested.
        const maps::GatewayPlacement at = maps::placeGateway(*map, net, g);
        const bool good = at.target >= 0 && at.lightDistance >= traffic::ESGateWaySpawnSetup::LightClearance &&
                          (at.laneFrom < 0 || at.laneAlignment >= maps::GatewayTargetAlignment);
        const Rgb col = good ? Rgb{0, 230, 255} : Rgb{255, 0, 0};
        c.box({g.position, g.heading, g.size}, Vec2(0.0f), 0.0f, col);
        const Vec3 d = maps::headingDirection(g.heading);
        c.worldLine(g.position, g.position + Vec2(d.x, d.z) * 10.0f, 3.0f, col);
        // Drawn for red gateways too when a target exists, which helps to show which condition
        // failed.
        if (at.target >= 0) c.worldLine(g.position, xz(net.nodes[size_t(at.target)].position), 1.5f, {255, 255, 0});
    }
    if (!c.write(argv[2])) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 2;
    }
    std::printf("%s: %dx%d px, %.2f px/m\n", argv[2], c.width(), c.height(), double(c.scale()));
    return 0;
}
