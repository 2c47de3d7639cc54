#include "scenes/maps/MapWorldParts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Quality.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/maps/BuildingFacade.h"
#include "scenes/maps/StreetPropPlacement.h"
#include "scenes/maps/TerrainGrid.h"

namespace maps::detail {

using scenes::MeshBuilder;

namespace {

float groundAt(const TerrainGrid& g, Vec2 p) { return g.heightAt(p.x, p.y); }

std::shared_ptr<engine::Mesh> treeMesh() {
    MeshBuilder mb;
    mb.setColour({0.36f, 0.25f, 0.16f, 1.0f});
    mb.box({0.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 0.4f});
    mb.setColour({0.20f, 0.40f, 0.18f, 1.0f});
    // A stepped cone of three boxes: cheap and reads as a conifer from the road.
    mb.box({0.0f, 3.5f, 0.0f}, {3.6f, 2.2f, 3.6f}, glm::rotate(engine::Mat4(1.0f), 0.4f, Up));
    mb.box({0.0f, 5.2f, 0.0f}, {2.6f, 1.8f, 2.6f}, glm::rotate(engine::Mat4(1.0f), 1.1f, Up));
    mb.box({0.0f, 6.7f, 0.0f}, {1.5f, 1.6f, 1.5f}, glm::rotate(engine::Mat4(1.0f), 0.2f, Up));
    return mb.finish();
}

std::shared_ptr<engine::Mesh> lampMesh() {
    MeshBuilder mb;
    mb.setColour({0.30f, 0.31f, 0.33f, 1.0f});
    mb.box({0.0f, 3.0f, 0.0f}, {0.18f, 6.0f, 0.18f});
    mb.box({0.0f, 5.95f, 0.7f}, {0.12f, 0.12f, 1.5f});
    mb.setColour({1.0f, 0.95f, 0.75f, 1.0f});
    mb.box({0.0f, 5.85f, 1.35f}, {0.35f, 0.12f, 0.6f});
    return mb.finish();
}

std::shared_ptr<engine::Mesh> benchMesh() {
    MeshBuilder mb;
    mb.setColour({0.45f, 0.30f, 0.18f, 1.0f});
    mb.box({0.0f, 0.45f, 0.0f}, {1.8f, 0.08f, 0.45f});
    mb.box({0.0f, 0.75f, -0.2f}, {1.8f, 0.4f, 0.06f});
    mb.setColour({0.2f, 0.2f, 0.22f, 1.0f});
    mb.box({-0.8f, 0.22f, 0.0f}, {0.08f, 0.45f, 0.4f});
    mb.box({0.8f, 0.22f, 0.0f}, {0.08f, 0.45f, 0.4f});
    return mb.finish();
}

// A broadleaf tree: a tapered trunk and three offset layers of crown, lighter on top.
std::shared_ptr<engine::Mesh> layeredTreeMesh() {
    MeshBuilder mb;
    auto ring = [](float r, float y, int n, float turn) {
        std::vector<Vec3> pts;
        for (int k = 0; k < n; ++k) {
            const float a = turn + float(k) / float(n) * 6.2831853f;
            pts.push_back({std::sin(a) * r, y, std::cos(a) * r});
        }
        return pts;
    };
    mb.setColour({0.38f, 0.27f, 0.18f, 1.0f});
    mb.loft({ring(0.28f, 0.0f, 6, 0.0f), ring(0.17f, 3.4f, 6, 0.0f)}, {Vec3(0.0f), Vec3(0.0f, 3.4f, 0.0f)});
    // Each layer a low double cone: wide at its middle, drawn in at top and bottom.
    const struct {
        float y, r, h, turn;
        Vec4 colour;
    } layers[] = {{3.6f, 2.3f, 2.0f, 0.2f, {0.22f, 0.40f, 0.17f, 1.0f}},
                  {5.0f, 1.9f, 1.8f, 0.9f, {0.26f, 0.46f, 0.19f, 1.0f}},
                  {6.3f, 1.3f, 1.5f, 0.5f, {0.31f, 0.52f, 0.22f, 1.0f}}};
    for (const auto& l : layers) {
        mb.setColour(l.colour);
        const std::vector<Vec3> mid = ring(l.r, l.y, 7, l.turn);
        const Vec3 top(0.0f, l.y + l.h * 0.6f, 0.0f), bottom(0.0f, l.y - l.h * 0.4f, 0.0f);
        for (size_t k = 0; k < mid.size(); ++k) {
            const Vec3 &a = mid[k], &b = mid[(k + 1) % mid.size()];
            const Vec3 side = glm::normalize(a + b - Vec3(0.0f, 2.0f * l.y, 0.0f));
            mb.flatPolygon({a, b, top}, side + Up * 0.6f);
            mb.flatPolygon({a, b, bottom}, side - Up * 0.6f);
        }
    }
    return mb.finish();
}

std::shared_ptr<engine::Mesh> binMesh() {
    MeshBuilder mb;
    mb.setColour({0.16f, 0.30f, 0.20f, 1.0f});
    mb.box({0.0f, 0.45f, 0.0f}, {0.5f, 0.9f, 0.5f});
    mb.setColour({0.12f, 0.13f, 0.14f, 1.0f});
    mb.box({0.0f, 0.93f, 0.0f}, {0.56f, 0.06f, 0.56f});
    return mb.finish();
}

// A shelter open to the road (+Z): roof, back and side panels, a bench and the stop's sign.
std::shared_ptr<engine::Mesh> busStopMesh() {
    MeshBuilder mb;
    mb.setColour({0.30f, 0.31f, 0.33f, 1.0f});
    for (float x : {-1.55f, 1.55f})
        for (float z : {-0.5f, 0.45f}) mb.box({x, 1.2f, z}, {0.08f, 2.4f, 0.08f});
    mb.box({0.0f, 2.45f, 0.0f}, {3.3f, 0.1f, 1.2f});
    mb.setColour({0.52f, 0.62f, 0.66f, 1.0f});  // frosted panels
    mb.box({0.0f, 1.35f, -0.5f}, {3.1f, 1.9f, 0.04f});
    mb.box({-1.55f, 1.35f, -0.05f}, {0.04f, 1.9f, 0.8f});
    mb.box({1.55f, 1.35f, -0.05f}, {0.04f, 1.9f, 0.8f});
    mb.setColour({0.45f, 0.30f, 0.18f, 1.0f});
    mb.box({0.0f, 0.48f, -0.3f}, {2.4f, 0.07f, 0.35f});
    mb.setColour({0.85f, 0.70f, 0.10f, 1.0f});  // the stop's sign on the roof's road edge
    mb.box({1.3f, 2.75f, 0.5f}, {0.5f, 0.5f, 0.06f});
    return mb.finish();
}

// The lamp's head, slightly larger than its lens, glowing after dark.
std::shared_ptr<engine::Mesh> lampGlowMesh() {
    MeshBuilder mb;
    mb.box({0.0f, 5.83f, 1.35f}, {0.37f, 0.1f, 0.62f});
    return mb.finish();
}

// How near a camera must come before the window frames and ledges of a building are drawn:
// at the finer levels further out. Beyond it they are a pixel or less wide.
float facadeDetailDistance(int level) { return level <= 2 ? 60.0f : level == 3 ? 90.0f : 140.0f; }

// Today's plain box: window bands round it and a roof slab, for the lowest quality.
void plainBuilding(MeshBuilder& mb, const BuildingData& b, float rise, float total) {
    mb.setColour(Vec4(b.colour, 1.0f));
    mb.box({0.0f, total * 0.5f, 0.0f}, {b.size.x, total, b.size.y});
    mb.setColour(Vec4(b.colour * 0.45f + Vec3(0.05f, 0.07f, 0.1f), 1.0f));
    const float floorH = 3.2f;
    for (float y = rise + 1.4f; y + 1.4f < total - 0.6f; y += floorH) {
        mb.box({0.0f, y + 0.7f, 0.0f}, {b.size.x + 0.06f, 1.3f, b.size.y * 0.8f});
        mb.box({0.0f, y + 0.7f, 0.0f}, {b.size.x * 0.8f, 1.3f, b.size.y + 0.06f});
    }
    mb.setColour(Vec4(b.colour * 0.55f, 1.0f));
    mb.box({0.0f, total + 0.25f, 0.0f}, {b.size.x + 0.3f, 0.5f, b.size.y + 0.3f});
}

}  // namespace

void buildBuildings(engine::Scene& scene, Object& root, const MapData& map, const TerrainGrid& g,
                    const RoadNetwork& net, Object* night) {
    Object& parent = scene.createObject("Buildings", &root);
    Object* litGroup = night ? &scene.createObject("Lit Windows", night) : nullptr;
    const engine::Material litLook = engine::Material::emissive({1.0f, 0.84f, 0.55f});
    const float detailDistance = facadeDetailDistance(engine::platform::Quality::level());
    for (size_t i = 0; i < map.buildings.size(); ++i) {
        const BuildingData& b = map.buildings[i];
        // Sit on the lowest corner so no side floats above a slope.
        const float r = glm::radians(b.yaw);
        const Vec2 ax(std::cos(r), -std::sin(r)), az(std::sin(r), std::cos(r));
        float lo = 1e9f, hi = -1e9f;
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                const float h = groundAt(g, b.centre + ax * (0.5f * b.size.x * float(sx)) + az * (0.5f * b.size.y * float(sz)));
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        const float total = std::clamp(b.height, 1.0f, 1000.0f) + std::min(hi - lo, 200.0f) + 0.3f;
        Object& o = scene.createObject("Building", &parent);
        o.transform().localPosition = {b.centre.x, lo - 0.3f, b.centre.y};
        o.transform().localRotation = yawRotation(b.yaw);
        std::shared_ptr<engine::Mesh> mesh, shadow;
        if (litGroup) {
            FacadeMeshes parts;
            facadeMesh(b, planFacade(b, hi - lo, net, unsigned(i)), parts);
            if (!parts.lit.empty()) {
                Object& l = scene.createObject("Lit Windows", litGroup);
                l.transform().localPosition = o.transform().localPosition;
                l.transform().localRotation = o.transform().localRotation;
                l.addComponent<engine::MeshRenderer>(parts.lit.finish(), litLook);
            }
            // One cluster: the body from any distance, the fine detail after it only near.
            const uint32_t far = uint32_t(parts.body.indexCount());
            parts.body.append(parts.detail, engine::Mat4(1.0f));
            mesh = parts.body.finish();
            mesh->clusters.push_back({0, uint32_t(mesh->indices.size()), far, mesh->bounds()});
            mesh->detailDistance = detailDistance;
            shadow = parts.shadow.finish();
        } else {
            MeshBuilder mb;
            plainBuilding(mb, b, hi - lo, total);
            mesh = mb.finish();
        }
        auto& drawn = o.addComponent<engine::MeshRenderer>(mesh);
        if (shadow) drawn.setShadowMesh(shadow);
        // One box per building whatever its look: the physics never sees a window.
        auto& box = o.addComponent<engine::BoxCollider>();
        box.size = {b.size.x, total, b.size.y};
        box.centre = {0.0f, total * 0.5f, 0.0f};
    }
}

void buildProps(engine::Scene& scene, Object& root, const MapData& map, const Surface& g, const RoadNetwork& net,
                Object* night) {
    Object& trees = scene.createObject("Trees", &root);
    auto tree = night ? layeredTreeMesh() : treeMesh();
    for (const TreeData& t : map.trees) {
        Object& o = scene.createObject("Tree", &trees);
        const float s = std::clamp(t.height / 8.0f, 0.4f, 3.0f);
        o.transform().localPosition = {t.position.x, g.ground(t.position) - 0.1f, t.position.y};
        o.transform().localScale = Vec3(s);
        o.addComponent<engine::MeshRenderer>(tree);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.size = {0.4f, 3.0f, 0.4f};
        box.centre = {0.0f, 1.5f, 0.0f};
    }
    Object& street = scene.createObject("Street Furniture", &root);
    auto lamp = lampMesh(), bench = benchMesh();
    auto glow = night ? lampGlowMesh() : nullptr;
    Object* glows = night ? &scene.createObject("Lamp Glows", night) : nullptr;
    const engine::Material glowLook = engine::Material::emissive({1.0f, 0.9f, 0.65f});
    // `size`: the collider's box; none for the town's own furniture, which leaves the
    // physics world as the map file makes it.
    auto place = [&](const char* name, const std::shared_ptr<engine::Mesh>& mesh, Vec2 at, float yaw,
                     std::optional<Vec3> size) {
        Object& o = scene.createObject(name, &street);
        o.transform().localPosition = {at.x, g.at(at), at.y};
        o.transform().localRotation = yawRotation(yaw);
        o.addComponent<engine::MeshRenderer>(mesh);
        if (size) {
            auto& box = o.addComponent<engine::BoxCollider>();
            box.size = *size;
            box.centre = {0.0f, size->y * 0.5f, 0.0f};
        }
        if (glows && mesh == lamp) {
            Object& l = scene.createObject("Lamp Glow", glows);
            l.transform().localPosition = o.transform().localPosition;
            l.transform().localRotation = o.transform().localRotation;
            l.addComponent<engine::MeshRenderer>(glow, glowLook);
        }
    };
    for (const FurnitureData& f : map.furniture) {
        const bool isLamp = f.kind == FurnitureData::Kind::Lamp;
        place(isLamp ? "Lamp" : "Bench", isLamp ? lamp : bench, f.position, f.yaw,
              isLamp ? Vec3(0.2f, 6.0f, 0.2f) : Vec3(1.8f, 0.9f, 0.5f));
    }
    if (!night) return;
    // The town's own furniture along its pavements.
    auto bin = binMesh(), busStop = busStopMesh();
    for (const StreetPropSpot& p : placeStreetProps(map, net)) {
        switch (p.kind) {
            case StreetPropSpot::Kind::Bench: place("Bench", bench, p.position, p.yaw, std::nullopt); break;
            case StreetPropSpot::Kind::Bin: place("Bin", bin, p.position, p.yaw, std::nullopt); break;
            case StreetPropSpot::Kind::BusStop: place("Bus Stop", busStop, p.position, p.yaw, std::nullopt); break;
            case StreetPropSpot::Kind::Lamp: place("Lamp", lamp, p.position, p.yaw, std::nullopt); break;
        }
    }
}

namespace {

// Kerb blocks alternate colour every this many metres along the line.
constexpr float KerbBlock = 1.5f;
// The kerb's crown stands this far above the surface under it, its edges just above it.
constexpr float KerbCrown = 0.06f, KerbEdge = 0.01f, KerbFoot = 0.05f;
const Vec4 KerbRed{0.80f, 0.10f, 0.08f, 1.0f};

// One kerb's blocks: each a crowned top and its two sides, red and white in turn. A block
// that spans a bend of the line is cut there, so the kerb follows the line exactly.
void kerbBlocks(MeshBuilder& mb, const KerbData& k, const Surface& g) {
    struct Cut {
        Vec2 at, side;  // the point and the way to its right-hand edge (mitred at a bend)
        float s;        // metres along the line
    };
    std::vector<Vec2> pts;
    for (const Vec2& p : k.points)
        if (pts.empty() || glm::length(p - pts.back()) > 1e-3f) pts.push_back(p);
    if (pts.size() < 2) return;
    auto dir = [&](size_t i) { return glm::normalize(pts[i + 1] - pts[i]); };
    auto right = [](Vec2 d) { return Vec2(d.y, -d.x); };
    std::vector<Cut> cuts;
    float run = 0.0f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 d = dir(i);
        Vec2 side = right(d);
        if (i > 0) {  // the mitre between the segment before and this one
            const Vec2 m = right(dir(i - 1)) + side;
            const float c = glm::dot(glm::normalize(m), side);
            side = glm::length(m) > 1e-3f && c > 0.2f ? glm::normalize(m) / c : side;
        }
        cuts.push_back({pts[i], side, run});
        const float len = glm::length(pts[i + 1] - pts[i]);
        for (float s = (std::floor(run / KerbBlock) + 1.0f) * KerbBlock; s < run + len - 0.01f; s += KerbBlock)
            cuts.push_back({pts[i] + d * (s - run), right(d), s});
        run += len;
    }
    cuts.push_back({pts.back(), right(dir(pts.size() - 2)), run});

    const float half = 0.5f * k.width;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Cut* ends[2] = {&cuts[i], &cuts[i + 1]};
        const int block = int(std::floor(0.5f * (ends[0]->s + ends[1]->s) / KerbBlock));
        mb.setColour(block % 2 == 0 ? KerbRed : White);
        Vec3 edge[2][2], crown[2], foot[2][2];  // [end][side]
        for (int e = 0; e < 2; ++e) {
            const Vec2 p = ends[e]->at;
            crown[e] = {p.x, g.at(p) + KerbCrown, p.y};
            for (int sd = 0; sd < 2; ++sd) {
                const Vec2 q = p + ends[e]->side * (sd == 0 ? -half : half);
                const float h = g.at(q);
                edge[e][sd] = {q.x, h + KerbEdge, q.y};
                foot[e][sd] = {q.x, h - KerbFoot, q.y};
            }
        }
        const Vec2 n = right(glm::normalize(ends[1]->at - ends[0]->at));
        for (int sd = 0; sd < 2; ++sd) {
            const Vec3 out = sd == 0 ? Vec3(-n.x, 0.0f, -n.y) : Vec3(n.x, 0.0f, n.y);
            mb.flatQuad(crown[0], crown[1], edge[1][sd], edge[0][sd], Up);
            mb.flatQuad(edge[0][sd], edge[1][sd], foot[1][sd], foot[0][sd], out);
        }
    }
}

}  // namespace

// Each kerb is a mesh of its own named as the roads' kerbs, so a wheel on it rumbles
// as on any kerb, and the scenery batching can cull them cell by cell.
void buildKerbs(engine::Scene& scene, Object& root, const MapData& map, const Surface& g) {
    if (map.kerbs.empty()) return;
    Object& group = scene.createObject(RaceKerbsName, &root);
    for (const KerbData& k : map.kerbs) {
        MeshBuilder mb;
        kerbBlocks(mb, k, g);
        if (!mb.empty()) meshObject(scene, KerbsName, &group, mb, true, 1.0f);
    }
}

Object& triggerBox(engine::Scene& scene, const std::string& name, Object* parent, const ZoneBox& b, float y,
                   const char* tag) {
    Object& o = scene.createObject(name, parent);
    o.tag = tag;
    o.layer = engine::layers::IgnoreRaycast;
    o.transform().localPosition = {b.centre.x, y, b.centre.y};
    o.transform().localRotation = yawRotation(b.yaw);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = b.size;
    box.centre = {0.0f, b.size.y * 0.5f, 0.0f};
    return o;
}

void zoneMarking(engine::Scene& scene, Object& zone, const Vec3& size, const Vec4& colour) {
    MeshBuilder mb;
    mb.setColour(colour);
    const float w = 0.3f, hx = size.x * 0.5f, hz = size.z * 0.5f, y = 0.2f;
    mb.box({0.0f, y, hz - w * 0.5f}, {size.x, 0.02f, w});
    mb.box({0.0f, y, -hz + w * 0.5f}, {size.x, 0.02f, w});
    mb.box({hx - w * 0.5f, y, 0.0f}, {w, 0.02f, size.z});
    mb.box({-hx + w * 0.5f, y, 0.0f}, {w, 0.02f, size.z});
    Object& o = scene.createObject("Marking", &zone);
    engine::Material m;
    m.depthOffset = 1.0f;
    o.addComponent<engine::MeshRenderer>(mb.finish(), m);
}

void buildGasStation(engine::Scene& scene, Object& root, const GasStationData& gs, const TerrainGrid& g, MapWorld& world) {
    Object& st = scene.createObject("GasStation", &root);
    // On the highest ground under the forecourt, so no hump of grass shows through it.
    float top = -1e9f;
    for (float dx = -20.0f; dx <= 20.0f; dx += 5.0f)
        for (float dz = -15.0f; dz <= 15.0f; dz += 5.0f)
            top = std::max(top, groundAt(g, gs.position + Vec2(dx, dz)));
    st.transform().localPosition = {gs.position.x, top, gs.position.y};
    st.transform().localRotation = yawRotation(gs.heading);
    world.gasStation = st;
    const float pitch = 6.0f;  // room for a car between two pump islands
    const float canopyW = std::max(12.0f, float(gs.pumps) * pitch + 4.0f);

    MeshBuilder slab;
    slab.setColour({0.68f, 0.68f, 0.66f, 1.0f});
    slab.box({0.0f, -0.2f, 0.0f}, {canopyW + 14.0f, 0.5f, 30.0f});
    meshObject(scene, "Forecourt", &st, slab, true);

    MeshBuilder canopy;
    canopy.setColour({0.85f, 0.85f, 0.86f, 1.0f});
    canopy.box({0.0f, 5.2f, 0.0f}, {canopyW, 0.7f, 9.0f});
    canopy.setColour({0.80f, 0.12f, 0.10f, 1.0f});
    canopy.box({0.0f, 5.2f, 4.52f}, {canopyW, 0.5f, 0.05f});
    canopy.box({0.0f, 5.2f, -4.52f}, {canopyW, 0.5f, 0.05f});
    Object& co = meshObject(scene, "Canopy", &st, canopy, false);
    for (int i = 0; i < gs.pumps; ++i) {
        const float x = (float(i) - float(gs.pumps - 1) * 0.5f) * pitch;
        Object& pump = scene.createObject("Pump", &co);
        pump.transform().localPosition = {x, 0.05f, 0.0f};
        MeshBuilder mb;
        mb.setColour({0.75f, 0.75f, 0.72f, 1.0f});
        mb.box({0.0f, 0.15f, 0.0f}, {1.4f, 0.3f, 3.0f});
        mb.setColour({0.82f, 0.14f, 0.12f, 1.0f});
        mb.box({0.0f, 1.1f, 0.0f}, {0.8f, 1.7f, 0.6f});
        mb.setColour({0.5f, 0.5f, 0.5f, 1.0f});
        mb.box({0.0f, 2.7f, 0.0f}, {0.35f, 5.0f, 0.35f});  // the canopy pillar
        pump.addComponent<engine::MeshRenderer>(mb.finish());
        auto& box = pump.addComponent<engine::BoxCollider>();
        box.size = {1.4f, 2.0f, 3.0f};
        box.centre = {0.0f, 1.0f, 0.0f};
    }
    // The shop behind the pumps.
    Object& shop = scene.createObject("Shop", &st);
    shop.transform().localPosition = {0.0f, 0.0f, -12.0f};
    MeshBuilder mb;
    mb.setColour({0.90f, 0.88f, 0.82f, 1.0f});
    mb.box({0.0f, 2.0f, 0.0f}, {16.0f, 4.0f, 6.0f});
    mb.setColour({0.25f, 0.40f, 0.55f, 1.0f});
    mb.box({0.0f, 1.6f, 3.0f}, {10.0f, 2.0f, 0.06f});
    mb.setColour({0.80f, 0.12f, 0.10f, 1.0f});
    mb.box({0.0f, 4.2f, 0.0f}, {16.4f, 0.5f, 6.4f});
    shop.addComponent<engine::MeshRenderer>(mb.finish());
    auto& box = shop.addComponent<engine::BoxCollider>();
    box.size = {16.0f, 4.5f, 6.0f};
    box.centre = {0.0f, 2.25f, 0.0f};

    Object& zone = triggerBox(scene, "GasPoint", &st, gs.zone, 0.05f, MapTriggerTag);
    zoneMarking(scene, zone, gs.zone.size, {0.95f, 0.8f, 0.1f, 1.0f});
    world.gasZone = zone;
}

}  // namespace maps::detail
