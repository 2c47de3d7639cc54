#include "scenes/maps/BuildingFacade.h"

#include <algorithm>
#include <cmath>

#include "scenes/maps/RoadNetwork.h"

namespace maps {

using engine::Vec3;
using engine::Vec4;
using scenes::MeshBuilder;

namespace {

constexpr float GroundFloor = 3.8f;  // shops want a tall ground floor
constexpr float Storey = 3.2f;
constexpr float WindowPitch = 3.0f;
// A house this low and this narrow gets a pitched roof instead of a flat one.
constexpr float HouseHeight = 9.0f, HouseWidth = 16.0f;
// A side faces a street when the street's pavement comes within this of it, straight out.
constexpr float StreetReach = 8.0f;

const Vec3 Up(0.0f, 1.0f, 0.0f);
const Vec4 Glass{0.24f, 0.31f, 0.40f, 1.0f};
const Vec4 ShopGlass{0.42f, 0.54f, 0.60f, 1.0f};
const Vec4 ShopFrame{0.22f, 0.22f, 0.23f, 1.0f};
const Vec4 DoorWood{0.32f, 0.21f, 0.14f, 1.0f};
const Vec4 RoofBox{0.62f, 0.62f, 0.60f, 1.0f};
const Vec4 Awnings[] = {{0.72f, 0.16f, 0.14f, 1.0f}, {0.16f, 0.42f, 0.26f, 1.0f}, {0.18f, 0.30f, 0.55f, 1.0f},
                        {0.85f, 0.55f, 0.15f, 1.0f}, {0.45f, 0.20f, 0.40f, 1.0f}};
const Vec4 RoofTiles[] = {{0.60f, 0.27f, 0.19f, 1.0f}, {0.33f, 0.34f, 0.38f, 1.0f}, {0.46f, 0.31f, 0.22f, 1.0f}};

unsigned mix(unsigned h, unsigned v) {
    h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
    h *= 0x85ebca6bu;
    return h ^ (h >> 13);
}
float unit(unsigned h) { return float(h & 0xffffu) / 65535.0f; }

Vec4 shade(const Vec4& c, float k, const Vec3& add = Vec3(0.0f)) {
    return {glm::clamp(Vec3(c) * k + add, Vec3(0.0f), Vec3(1.0f)), 1.0f};
}

// One side of the footprint: its outward normal, the way along it (left to right seen from
// outside), its half width and how far its plane stands from the centre.
struct Side {
    Vec3 out, along;
    float half, depth;
};
Side side(const BuildingData& b, int s) {
    const float hx = b.size.x * 0.5f, hz = b.size.y * 0.5f;
    switch (s) {
        case 0: return {{0, 0, 1}, {-1, 0, 0}, hx, hz};
        case 1: return {{1, 0, 0}, {0, 0, 1}, hz, hx};
        case 2: return {{0, 0, -1}, {1, 0, 0}, hx, hz};
        default: return {{-1, 0, 0}, {0, 0, -1}, hz, hx};
    }
}

// A rectangle on a side, `proud` in front of the wall, from u0 to u1 along it and y0 to y1.
void panel(MeshBuilder& mb, const Side& s, float u0, float u1, float y0, float y1, float proud) {
    const Vec3 o = s.out * (s.depth + proud);
    mb.flatQuad(o + s.along * u0 + Up * y0, o + s.along * u1 + Up * y0, o + s.along * u1 + Up * y1,
                o + s.along * u0 + Up * y1, s.out);
}

// A framed window: the frame a little proud of the wall, the pane in front of it.
void window(MeshBuilder& body, MeshBuilder& detail, MeshBuilder* lit, const Side& s, float u, float y0, float w,
            float h, const Vec4& frame) {
    detail.setColour(frame);
    panel(detail, s, u - w * 0.5f - 0.12f, u + w * 0.5f + 0.12f, y0 - 0.12f, y0 + h + 0.12f, 0.03f);
    body.setColour(Glass);
    panel(body, s, u - w * 0.5f, u + w * 0.5f, y0, y0 + h, 0.05f);
    if (lit) panel(*lit, s, u - w * 0.5f + 0.08f, u + w * 0.5f - 0.08f, y0 + 0.08f, y0 + h - 0.08f, 0.07f);
}

// Window centres along a side: one every few metres, clear of the corners.
std::vector<float> columns(float half) {
    const int n = std::max(1, int((2.0f * half - 1.6f) / WindowPitch));
    std::vector<float> at;
    const float step = 2.0f * half / float(n);
    for (int k = 0; k < n; ++k) at.push_back(-half + step * (float(k) + 0.5f));
    return at;
}

// The awning over a shop front: it slopes out and down from above the panes, with a
// hanging front edge.
void awningOver(MeshBuilder& mb, const Side& s, float y, const Vec4& colour) {
    const float u0 = -s.half + 0.6f, u1 = s.half - 0.6f;
    const float reach = 1.4f, top = y + 3.0f, low = y + 2.6f;
    const Vec3 o = s.out * s.depth;
    const Vec3 a = o + s.along * u0 + Up * top, b = o + s.along * u1 + Up * top;
    const Vec3 c = o + s.out * reach + s.along * u1 + Up * low, d = o + s.out * reach + s.along * u0 + Up * low;
    const Vec3 slope = glm::normalize(s.out * 0.4f + Up * reach);
    mb.setColour(colour);
    mb.flatQuad(a, b, c, d, slope);
    mb.flatQuad(a, b, c, d, -slope);
    mb.flatQuad(d, c, c - Up * 0.3f, d - Up * 0.3f, s.out);
    mb.flatQuad(d, c, c - Up * 0.3f, d - Up * 0.3f, -s.out);
}

// Big panes in a dark frame, a glass door in the middle, a sign band and an awning.
void shopFront(MeshBuilder& body, MeshBuilder& lit, const Side& s, float y, const Vec4& awning, unsigned seed) {
    const float u0 = -s.half + 0.6f, u1 = s.half - 0.6f;
    body.setColour(ShopFrame);
    panel(body, s, u0, u1, y, y + 3.0f, 0.04f);
    const int panes = std::max(2, int((u1 - u0) / 4.0f));
    const float step = (u1 - u0) / float(panes);
    const int door = panes / 2;
    for (int k = 0; k < panes; ++k) {
        const float a = u0 + step * float(k) + 0.15f, b = a + step - 0.3f;
        if (k == door) {
            const float m = (a + b) * 0.5f;
            body.setColour(ShopGlass);
            panel(body, s, a, m - 0.6f, y + 0.5f, y + 2.7f, 0.06f);
            panel(body, s, m + 0.6f, b, y + 0.5f, y + 2.7f, 0.06f);
            body.setColour(shade(ShopGlass, 0.6f));
            panel(body, s, m - 0.55f, m + 0.55f, y + 0.05f, y + 2.5f, 0.06f);
        } else {
            body.setColour(ShopGlass);
            panel(body, s, a, b, y + 0.5f, y + 2.7f, 0.06f);
        }
        if (unit(mix(seed, unsigned(k) + 77u)) < 0.7f) panel(lit, s, a + 0.1f, b - 0.1f, y + 0.6f, y + 2.6f, 0.08f);
    }
    body.setColour(shade(awning, 0.55f, Vec3(0.05f)));
    panel(body, s, u0, u1, y + 3.05f, y + 3.6f, 0.05f);
    awningOver(body, s, y, awning);
}

void door(MeshBuilder& body, MeshBuilder& detail, const Side& s, float y, const Vec4& frame) {
    detail.setColour(frame);
    panel(detail, s, -0.75f, 0.75f, y, y + 2.5f, 0.03f);
    body.setColour(DoorWood);
    panel(body, s, -0.6f, 0.6f, y, y + 2.35f, 0.05f);
}

void pitchedRoof(MeshBuilder& body, const BuildingData& b, float top, const Vec4& wall, const Vec4& tiles) {
    // The ridge runs along the longer side.
    const bool alongX = b.size.x >= b.size.y;
    const float len = (alongX ? b.size.x : b.size.y) * 0.5f + 0.3f;
    const float half = (alongX ? b.size.y : b.size.x) * 0.5f;
    const float eave = half + 0.5f, rise = half * 0.6f;
    auto at = [&](float l, float w, float y) { return alongX ? Vec3(l, y, w) : Vec3(w, y, l); };
    const float drop = 0.5f * rise / half;  // the eaves hang below the wall top
    body.setColour(tiles);
    for (float sgn : {-1.0f, 1.0f}) {
        const Vec3 out = glm::normalize(at(0.0f, sgn * rise, half));
        body.flatQuad(at(-len, sgn * eave, top - drop), at(len, sgn * eave, top - drop), at(len, 0.0f, top + rise),
                      at(-len, 0.0f, top + rise), out);
        body.flatQuad(at(-len, sgn * eave, top - drop), at(len, sgn * eave, top - drop), at(len, 0.0f, top + rise),
                      at(-len, 0.0f, top + rise), -out);
    }
    body.setColour(wall);
    const float gable = len - 0.3f;
    for (float sgn : {-1.0f, 1.0f})
        body.flatPolygon({at(sgn * gable, -half, top), at(sgn * gable, half, top), at(sgn * gable, 0.0f, top + rise)},
                         at(sgn, 0.0f, 0.0f));
}

void flatRoof(MeshBuilder& body, const BuildingData& b, float top, const Vec4& wall, unsigned seed) {
    const float hx = b.size.x * 0.5f, hz = b.size.y * 0.5f;
    body.setColour(shade(wall, 0.7f, Vec3(0.08f)));  // the cornice
    body.box({0.0f, top - 0.35f, 0.0f}, {b.size.x + 0.5f, 0.4f, b.size.y + 0.5f});
    body.setColour(shade(wall, 0.55f));  // the wall's own hue, so the GPS still tells blocks apart
    body.flatQuad({-hx, top + 0.02f, -hz}, {hx, top + 0.02f, -hz}, {hx, top + 0.02f, hz}, {-hx, top + 0.02f, hz}, Up);
    // A low parapet round the edge.
    body.setColour(shade(wall, 0.8f));
    const float t = 0.25f, h = 0.7f;
    body.box({0.0f, top + h * 0.5f, hz - t * 0.5f}, {b.size.x, h, t});
    body.box({0.0f, top + h * 0.5f, -hz + t * 0.5f}, {b.size.x, h, t});
    body.box({hx - t * 0.5f, top + h * 0.5f, 0.0f}, {t, h, b.size.y - 2.0f * t});
    body.box({-hx + t * 0.5f, top + h * 0.5f, 0.0f}, {t, h, b.size.y - 2.0f * t});
    // Stair housings and plant boxes.
    body.setColour(RoofBox);
    const int boxes = 1 + int(mix(seed, 5u) % 3u);
    for (int k = 0; k < boxes; ++k) {
        const unsigned h1 = mix(seed, 100u + unsigned(k));
        const Vec3 size{1.5f + 2.5f * unit(h1), 1.0f + 1.8f * unit(h1 >> 7), 1.5f + 2.0f * unit(h1 >> 14)};
        const float rx = std::max(0.0f, hx - 1.0f - size.x * 0.5f), rz = std::max(0.0f, hz - 1.0f - size.z * 0.5f);
        const unsigned h2 = mix(h1, 9u);
        body.box({(unit(h2) * 2.0f - 1.0f) * rx, top + size.y * 0.5f, (unit(h2 >> 16) * 2.0f - 1.0f) * rz}, size);
    }
}

// Distance from p to the segment ab in the ground plane, and the nearest point.
float toSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, engine::Vec2& nearest) {
    const engine::Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    nearest = a + ab * t;
    return glm::length(p - nearest);
}

}  // namespace

FacadePlan planFacade(const BuildingData& b, float rise, const RoadNetwork& net, unsigned seed) {
    FacadePlan plan;
    plan.seed = mix(seed, 0x51u);
    plan.floorY = rise + 0.3f;
    plan.wallTop = std::clamp(b.height, 1.0f, 1000.0f) + std::min(rise, 200.0f) + 0.3f;
    plan.pitchedRoof = b.height <= HouseHeight && std::min(b.size.x, b.size.y) <= HouseWidth;
    const float above = plan.wallTop - plan.floorY - GroundFloor - 0.8f;
    plan.upperFloors = above >= Storey ? int(above / Storey) : 0;

    const float r = glm::radians(b.yaw);
    const engine::Vec2 ax(std::cos(r), -std::sin(r)), az(std::sin(r), std::cos(r));
    float bestGap = 1e9f;
    for (int s = 0; s < FacadePlan::Sides; ++s) {
        const Side sd = side(b, s);
        const engine::Vec2 out = ax * sd.out.x + az * sd.out.z;
        const engine::Vec2 face = b.centre + out * sd.depth;
        float gapHere = 1e9f;
        for (const RoadEdge& e : net.edges) {
            if (e.pavement <= 0.0f || e.carPark) continue;
            for (size_t i = 0; i + 1 < e.points.size(); ++i) {
                engine::Vec2 q;
                const float d = toSegment(face, {e.points[i].x, e.points[i].z}, {e.points[i + 1].x, e.points[i + 1].z}, q);
                if (d < 1e-3f || glm::dot((q - face) / d, out) < 0.85f) continue;
                gapHere = std::min(gapHere, d - (e.width * 0.5f + e.pavement));
            }
        }
        plan.shopFront[size_t(s)] = gapHere < StreetReach && sd.half >= 3.0f && !plan.pitchedRoof;
        if (gapHere < bestGap) {
            bestGap = gapHere;
            plan.doorSide = s;
        }
    }
    return plan;
}

int64_t facadeTriangles(const BuildingData& b) {
    // Windows start above the plinth a slope gives, so only the building's own height counts.
    const int64_t storeys = int64_t(std::clamp(b.height, 1.0f, 1000.0f) / Storey) + 1;
    int64_t perStorey = 0;  // windows round the building, each a frame, a pane and a lit pane
    for (float width : {b.size.x, b.size.y}) perStorey += 2 * int64_t(columns(std::max(width, 0.0f) * 0.5f).size());
    // The body, ledges, and the roof's cornice, parapet and boxes; a shop front's panes are
    // fewer than the windows of the ground floor it replaces, plus its awning and sign.
    return 12 + storeys * (12 + perStorey * 6) + 4 * 16 + 12 * 8;
}

void facadeMesh(const BuildingData& b, const FacadePlan& plan, FacadeMeshes& out) {
    MeshBuilder &body = out.body, &detail = out.detail, &lit = out.lit, &shadow = out.shadow;
    const Vec4 wall(b.colour, 1.0f);
    const Vec4 frame = shade(wall, 0.55f, Vec3(0.42f));
    const Vec4 ledge = shade(wall, 0.82f);
    const float top = plan.wallTop;
    body.setColour(wall);
    body.box({0.0f, top * 0.5f, 0.0f}, {b.size.x, top, b.size.y});
    {
        // What throws a shadow one can see: the walls, the roof and the awnings; frames,
        // ledges and panes stand a few centimetres proud, less than a texel of the map.
        shadow.box({0.0f, top * 0.5f, 0.0f}, {b.size.x, top, b.size.y});
        for (int s = 0; s < FacadePlan::Sides; ++s) {
            const Side sd = side(b, s);
            if (sd.half >= 1.0f && plan.shopFront[size_t(s)]) awningOver(shadow, sd, plan.floorY, wall);
        }
        if (plan.pitchedRoof) pitchedRoof(shadow, b, top, wall, wall);
        else flatRoof(shadow, b, top, wall, plan.seed);
    }

    // A ledge round the building above the ground floor and at every storey.
    detail.setColour(ledge);
    const float upper0 = plan.floorY + GroundFloor;
    for (int f = 0; f < plan.upperFloors; ++f)
        detail.box({0.0f, upper0 + Storey * float(f) - 0.05f, 0.0f}, {b.size.x + 0.24f, 0.2f, b.size.y + 0.24f});

    for (int s = 0; s < FacadePlan::Sides; ++s) {
        const Side sd = side(b, s);
        if (sd.half < 1.0f) continue;
        const std::vector<float> cols = columns(sd.half);
        const unsigned sideSeed = mix(plan.seed, unsigned(s));
        if (plan.shopFront[size_t(s)]) {
            shopFront(body, lit, sd, plan.floorY, Awnings[mix(sideSeed, 3u) % std::size(Awnings)], sideSeed);
        } else {
            const bool hasDoor = s == plan.doorSide;
            for (size_t k = 0; k < cols.size(); ++k) {
                if (hasDoor && std::abs(cols[k]) < 1.6f) continue;
                const bool on = unit(mix(sideSeed, unsigned(k) + 1000u)) < 0.3f;
                window(body, detail, on ? &lit : nullptr, sd, cols[k], plan.floorY + 1.0f, 1.3f, 1.8f, frame);
            }
            if (hasDoor) door(body, detail, sd, plan.floorY, frame);
        }
        for (int f = 0; f < plan.upperFloors; ++f) {
            const float y0 = upper0 + Storey * float(f) + 0.9f;
            for (size_t k = 0; k < cols.size(); ++k) {
                const bool on = unit(mix(sideSeed, unsigned(f * 64 + int(k)))) < 0.3f;
                window(body, detail, on ? &lit : nullptr, sd, cols[k], y0, 1.3f, 1.6f, frame);
            }
        }
    }
    if (plan.pitchedRoof) pitchedRoof(body, b, top, wall, RoofTiles[mix(plan.seed, 7u) % std::size(RoofTiles)]);
    else flatRoof(body, b, top, wall, plan.seed);
}

}  // namespace maps
