#include "scenes/maps/MapWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/platform/Quality.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/StaticBatch.h"
#include "scenes/maps/GatewayPlacement.h"
#include "scenes/maps/MapWorldParts.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"
#include "scenes/maps/MapWalkable.h"
#include "traffic/DestroyAi.h"
#include "traffic/ESChatManager.h"
#include "traffic/ESChatSpawnPoint.h"
#include "traffic/ESHumanNode.h"
#include "traffic/ESHumanNodeSystem.h"
#include "traffic/ES_H_traffcsystem.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESNodeSystem.h"
#include "traffic/ESTrafficControlPoint.h"
#include "traffic/ESTrafficLghtCtrl.h"
#include "traffic/ESNodeManager.h"
#include "traffic/TrafficHeadlights.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficTags.h"

namespace maps {

using engine::Object;
using engine::Vec4;
using scenes::MeshBuilder;
using namespace detail;

engine::Object* MapWorld::start(StartPoint::Kind kind) const {
    switch (kind) {
        case StartPoint::Kind::Normal: return startNormal.get();
        case StartPoint::Kind::Race: return startRace.get();
        case StartPoint::Kind::Drag: return startDrag.get();
        case StartPoint::Kind::Parking: return startParking.get();
    }
    return nullptr;
}

namespace {

const Vec4 PostColour{0.18f, 0.19f, 0.2f, 1.0f};

// A signal's post: a pole of `height` and the head that carries its lamps.
std::shared_ptr<engine::Mesh> postMesh(float height, float width, float headY, const Vec3& head) {
    MeshBuilder pole;
    pole.setColour(PostColour);
    pole.box({0.0f, height * 0.5f, 0.0f}, {width, height, width});
    pole.box({0.0f, headY, 0.0f}, head);
    return pole.finish();
}

// One head per approach: a pole with three lamps (red lit until traffic runs them) and a
// trigger tagged "TrafficLight" over the approach lane, grouped per junction and phase.
void buildTrafficLights(engine::Scene& scene, const RoadNetwork& net, MapWorld& world) {
    if (net.lights.empty()) return;
    Object& all = scene.createObject("TrafficLights");
    auto poleMesh = postMesh(3.4f, 0.16f, 3.6f, {0.45f, 1.4f, 0.3f});
    auto lampMesh = engine::shapes::box({0.3f, 0.3f, 0.06f});
    std::vector<Object*> junctions(net.junctions.size(), nullptr);
    for (const LightSpot& l : net.lights) {
        Object*& j = junctions[size_t(l.junction)];
        if (!j) j = &scene.createObject("Junction " + std::to_string(l.junction), &all);
        Object* group = j->findChild("Group " + std::to_string(l.group));
        if (!group) group = &scene.createObject("Group " + std::to_string(l.group), j);
        Object& head = scene.createObject("TrafficLight", group);
        // Tagged as well as its zones: the pole's solid collider is how a car looking round
        // itself notices a light nearby.
        head.tag = traffic::LightTag;
        head.transform().localPosition = l.position;
        head.transform().localRotation = yawRotation(l.heading);
        head.addComponent<engine::MeshRenderer>(poleMesh);
        auto& box = head.addComponent<engine::BoxCollider>();
        box.size = {0.2f, 3.4f, 0.2f};
        box.centre = {0.0f, 1.7f, 0.0f};
        const char* names[3] = {"RedLight", "YellowLight", "Greenlight"};
        const Vec3 colours[3] = {{1.0f, 0.1f, 0.05f}, {1.0f, 0.7f, 0.05f}, {0.1f, 1.0f, 0.3f}};
        auto& light = head.addComponent<traffic::ESTrafficLghtCtrl>();
        engine::Ref<engine::Object>* lamps[3] = {&light.RedLight, &light.YellowLight, &light.Greenlight};
        for (int k = 0; k < 3; ++k) {
            Object& lamp = scene.createObject(names[k], &head);
            lamp.transform().localPosition = {0.0f, 4.0f - 0.4f * float(k), 0.17f};
            lamp.addComponent<engine::MeshRenderer>(lampMesh, engine::Material::emissive(colours[k]));
            lamp.setActive(k == 0);
            *lamps[k] = lamp;
        }
        auto* manager = group->getComponent<traffic::TrafficManager>();
        if (!manager) manager = &group->addComponent<traffic::TrafficManager>();
        manager->trafficlights.emplace_back(&light);
        // One stop zone per lane of the approach, over its last metres before the mouth of
        // the junction, so a car on any lane halts for red before it enters. The zones sit
        // under the head, where a car that meets one looks for its light.
        for (const StopZone& z : l.lanes) {
            if (z.length < MinStopZoneLength) continue;  // the validator refuses such a map
            ZoneBox zb;
            zb.yaw = z.heading;
            zb.size = {z.width, 3.0f, z.length};
            Object& zone = triggerBox(scene, "LightZone", &head, zb, z.centre.y, traffic::LightTag);
            zone.transform().setPosition(z.centre);
            zone.transform().setRotation(yawRotation(z.heading));
        }
        world.trafficLights.push_back(head);
    }
    // Each junction hands the green phase round its groups in group order.
    for (Object* j : junctions) {
        if (!j) continue;
        auto& control = j->addComponent<traffic::ESTrafficControlPoint>();
        std::vector<std::pair<int, traffic::TrafficManager*>> groups;
        for (const auto& child : j->children())
            if (auto* m = child->getComponent<traffic::TrafficManager>())
                groups.emplace_back(std::stoi(child->name.substr(child->name.find(' ') + 1)), m);
        std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& g : groups) control.managers.emplace_back(g.second);
    }
}

void buildNodes(engine::Scene& scene, const MapData& map, const RoadNetwork& net, MapWorld& world) {
    Object& top = scene.createObject("Nodes");
    world.nodes = top;
    std::vector<Object*> routes(map.roads.size() + 1, nullptr);
    std::vector<traffic::ESNodeSystem*> systems(routes.size(), nullptr);
    std::vector<traffic::ESNodeManager*> made;
    made.reserve(net.nodes.size());
    for (const GraphNode& n : net.nodes) {
        const size_t r = n.road >= 0 && size_t(n.road) < map.roads.size() ? size_t(n.road) : map.roads.size();
        Object*& route = routes[r];
        if (!route) {
            route = &scene.createObject(r < map.roads.size() ? "Route " + (map.roads[r].name.empty() ? std::to_string(r) : map.roads[r].name)
                                                             : std::string("Route placed"),
                                        &top);
            systems[r] = &route->addComponent<traffic::ESNodeSystem>();
        }
        Object& o = scene.createObject(n.name, route);
        o.tag = "Nodes";
        o.layer = engine::layers::IgnoreRaycast;
        o.transform().localPosition = n.position;
        o.transform().localRotation = engine::math::lookRotation(n.forward);
        made.push_back(&o.addComponent<traffic::ESNodeManager>());
        systems[r]->nodelist.emplace_back(made.back());
        // The volume that tells traffic whether a car may be spawned here.
        auto& zone = o.addComponent<engine::SphereCollider>();
        zone.isTrigger = true;
        zone.radius = 2.5f;
    }
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const GraphNode& n = net.nodes[i];
        if (n.next >= 0 && size_t(n.next) < made.size()) made[i]->NextNode = made[size_t(n.next)];
        for (int c : n.connected)
            if (c >= 0 && size_t(c) < made.size()) made[i]->ConnectedNode.emplace_back(made[size_t(c)]);
        world.roadNodes.emplace_back(made[i]);
    }
}

void buildZonesAndStarts(engine::Scene& scene, Object& root, const MapData& map, const Surface& g, MapWorld& world) {
    Object& zones = scene.createObject("Zones", &root);
    Object& starts = scene.createObject("StartPoints", &root);
    auto place = [&](Object& o, const StartPoint& s) {
        o.transform().localPosition = {s.position.x, g.at(s.position) + 0.3f, s.position.y};
        o.transform().localRotation = yawRotation(s.heading);
    };
    for (const ZoneData& z : map.zones) {
        const bool challenge = z.kind == ZoneData::Kind::Challenge;
        Object& o = triggerBox(scene, challenge ? "ChallengePoint" : "ParkingPoint", &zones, z.box,
                               g.at(z.box.centre), MapTriggerTag);
        zoneMarking(scene, o, z.box.size, challenge ? Vec4(0.2f, 0.6f, 1.0f, 1.0f) : Vec4(0.2f, 0.9f, 0.4f, 1.0f));
        ZoneObject zone{z.kind, z.track, o, {}};
        if (z.start) {
            Object& s = scene.createObject("ZoneStart", &starts);
            place(s, *z.start);
            zone.start = s;
        }
        world.zones.push_back(zone);
    }
    for (const StartPoint& s : map.starts) {
        static const char* names[] = {"StartNormal", "StartRace", "StartDrag", "StartParking"};
        Object& o = scene.createObject(names[int(s.kind)], &starts);
        place(o, s);
        engine::Ref<Object>* slot[] = {&world.startNormal, &world.startRace, &world.startDrag, &world.startParking};
        if (!*slot[int(s.kind)]) *slot[int(s.kind)] = o;
    }
}

// Crossings: the zone with its signal, zebra stripes over the road for every crossing in
// one mesh, and a post with a red and a green lamp at one end of each, lit by its signal.
void buildCrossings(engine::Scene& scene, Object& acts, const MapData& map, const Surface& g, MapWorld& world) {
    Object& crossings = scene.createObject("Crossings", &acts);
    MeshBuilder stripes;
    stripes.setColour(White);
    auto post2 = postMesh(2.2f, 0.1f, 2.25f, {0.28f, 0.62f, 0.2f});
    auto lampMesh = engine::shapes::box({0.22f, 0.22f, 0.24f});
    auto none = std::make_shared<engine::Mesh>();
    constexpr float SignalDrawDistance = 90.0f;
    for (const ZoneBox& b : map.crossings) {
        const float y = g.at(b.centre);
        Object& o = triggerBox(scene, "Crossing", &crossings, b, y, traffic::CrossingTag);
        auto& signal = o.addComponent<traffic::ES_H_traffcsystem>();
        world.crossings.push_back(o);
        // Over the road only, for the traffic's sensors, while people are crossing.
        Object& block = scene.createObject("Crossing Obstacle", &o);
        block.tag = traffic::ObstacleTag;
        block.layer = traffic::layers::Obstacle;
        auto& box = block.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {b.size.x, 2.0f, std::max(b.size.z - 1.6f, 0.5f)};
        box.centre = {0.0f, 1.0f, 0.0f};
        block.setActive(false);
        signal.Obstacle = block;
        const Vec3 f = headingDirection(b.yaw), r(f.z, 0.0f, -f.x);
        const Vec3 c(b.centre.x, y + 0.02f, b.centre.y);
        const float half = b.size.x * 0.5f, reach = b.size.z * 0.5f - 0.9f;
        for (float t = -reach + 0.25f; t + 0.25f <= reach; t += 1.0f)
            stripes.flatQuad(c + f * t - r * half, c + f * t + r * half, c + f * (t + 0.5f) + r * half,
                             c + f * (t + 0.5f) - r * half, Up);
        Object& post = scene.createObject("Signal", &crossings);
        post.transform().setPosition(Vec3(b.centre.x, g.at(b.centre + Vec2(f.x, f.z) * (reach + 0.9f)), b.centre.y) +
                                     f * (reach + 0.6f) + r * (half + 0.3f));
        post.transform().setRotation(yawRotation(b.yaw + 180.0f));
        post.addComponent<engine::MeshRenderer>(post2).setLods({{none, SignalDrawDistance}});
        for (int k = 0; k < 2; ++k) {
            Object& lamp = scene.createObject(k == 0 ? "WaitLamp" : "WalkLamp", &post);
            lamp.transform().localPosition = {0.0f, k == 0 ? 2.4f : 2.1f, 0.0f};
            const Vec3 colour = k == 0 ? Vec3(1.0f, 0.12f, 0.08f) : Vec3(0.15f, 1.0f, 0.35f);
            lamp.addComponent<engine::MeshRenderer>(lampMesh, engine::Material::emissive(colour))
                .setLods({{none, SignalDrawDistance}});
            (k == 0 ? signal.WaitLamp : signal.WalkLamp) = lamp;
        }
    }
    if (!stripes.empty()) meshObject(scene, "Crossing Stripes", &crossings, stripes, false, 1.0f);
}

// Paths of pedestrian nodes linked both ways, chatting groups facing their focus (the
// group object), and the crossings.
void buildPedestrianPlaces(engine::Scene& scene, Object& acts, const MapData& map, const Surface& g, MapWorld& world) {
    Object& paths = scene.createObject("PedestrianPaths", &acts);
    for (const PathData& p : map.pedestrianPaths) {
        Object& po = scene.createObject("Path", &paths);
        for (size_t i = 0; i < p.points.size(); ++i) {
            Object& n = scene.createObject("Node" + std::to_string(i), &po);
            n.transform().localPosition = {p.points[i].x, g.at(p.points[i]), p.points[i].y};
            n.addComponent<traffic::ESHumanNode>();
        }
        po.addComponent<traffic::ESHumanNodeSystem>().collectNodes();
        world.pedestrianPaths.push_back(po);
    }
    Object& chats = scene.createObject("ChatGroups", &acts);
    for (const ChatGroupData& c : map.chatGroups) {
        Object& go = scene.createObject("ChatGroup", &chats);
        go.transform().localPosition = {c.focus.x, g.at(c.focus), c.focus.y};
        auto& group = go.addComponent<traffic::ESChatManager>();
        group.FocusNode = go;
        for (const Vec2& p : c.places) {
            Object& place = scene.createObject("Place", &go);
            place.transform().setPosition({p.x, g.at(p), p.y});
            group.SpawnPoints.emplace_back(&place.addComponent<traffic::ESChatSpawnPoint>());
        }
        world.chatGroups.push_back(go);
    }
    buildCrossings(scene, acts, map, g, world);
}

// The later activities' objects. Each one (not its group) is switched off, so the
// challenge that switches the listed objects on brings them to life.
void buildActivities(engine::Scene& scene, Object& root, const MapData& map, const Surface& g, MapWorld& world) {
    Object& acts = scene.createObject("Activities", &root);
    Object& race = scene.createObject("Checkpoints", &acts);
    for (size_t i = 0; i < map.checkpoints.size(); ++i) {
        const CheckpointData& c = map.checkpoints[i];
        Object& o = triggerBox(scene, c.finishLine ? "FinishLine" : "Checkpoint " + std::to_string(i), &race, c.box,
                               g.at(c.box.centre), "");
        o.setActive(false);
        world.checkpoints.push_back(o);
    }
    if (map.dragStrip.present) {
        Object& drag = scene.createObject("DragStrip", &acts);
        const DragStripData& d = map.dragStrip;
        world.dragStartLine = triggerBox(scene, "DragStartLine", &drag, d.startLine, g.at(d.startLine.centre), "");
        world.dragStartPosition =
            triggerBox(scene, "DragStartPosition", &drag, d.startPosition, g.at(d.startPosition.centre), "");
        world.dragFinishLine = triggerBox(scene, "DragFinishLine", &drag, d.finishLine, g.at(d.finishLine.centre), "");
        zoneMarking(scene, *world.dragStartLine, d.startLine.size, White);
        zoneMarking(scene, *world.dragFinishLine, d.finishLine.size, White);
        Object& opp = scene.createObject("DragOpponentStart", &drag);
        opp.transform().localPosition = {d.opponentStart.x, g.at(d.opponentStart) + 0.3f, d.opponentStart.y};
        opp.transform().localRotation = yawRotation(d.heading);
        world.dragOpponentStart = opp;
        for (const auto* r : {&world.dragStartLine, &world.dragStartPosition, &world.dragFinishLine, &world.dragOpponentStart})
            (*r)->setActive(false);
    }
    Object& parking = scene.createObject("ParkingSpaces", &acts);
    for (const ParkingSpaceData& p : map.parkingSpaces) {
        Object& o = scene.createObject("ParkingSpot", &parking);
        o.transform().localPosition = {p.centre.x, g.at(p.centre), p.centre.y};
        o.transform().localRotation = yawRotation(p.yaw);
        zoneMarking(scene, o, {p.size.x, 1.0f, p.size.y}, White);
        // Four corner zones; a car covers the space when it is in all four at once.
        for (int k = 0; k < 4; ++k) {
            Object& c = scene.createObject("Corner " + std::to_string(k + 1), &o);
            c.layer = engine::layers::IgnoreRaycast;
            c.transform().localPosition = {(k & 1 ? 0.5f : -0.5f) * (p.size.x - 1.0f), 0.0f,
                                           (k & 2 ? 0.5f : -0.5f) * (p.size.y - 1.0f)};
            auto& box = c.addComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = {0.5f, 1.0f, 0.5f};
            box.centre = {0.0f, 0.5f, 0.0f};
        }
        o.setActive(false);
        world.parkingSpaces.push_back(o);
    }
    buildPedestrianPlaces(scene, acts, map, g, world);
}

// The traffic's places: gateways facing their heading with the volume that must be clear
// and the node a car placed there drives to first, and the zones that take a car off the
// road. Built after the nodes, which the gateways point at.
void buildTrafficPlaces(engine::Scene& scene, Object& root, const MapData& map, const RoadNetwork& net,
                        const Surface& g, MapWorld& world) {
    Object& gates = scene.createObject("Gateways", &root);
    world.gatewayGroup = gates;
    for (const GatewayData& gw : map.gateways) {
        Object& o = scene.createObject("Gateway", &gates);
        o.layer = engine::layers::IgnoreRaycast;
        o.transform().localPosition = {gw.position.x, g.at(gw.position), gw.position.y};
        o.transform().localRotation = yawRotation(gw.heading);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = gw.size;
        box.centre = {0.0f, gw.size.y * 0.5f, 0.0f};
        auto& gate = o.addComponent<traffic::ESGateWaySpawnSetup>();
        gate.UseQuickTool = true;
        const GatewayPlacement at = placeGateway(map, net, gw);
        if (at.target >= 0 && size_t(at.target) < world.roadNodes.size()) gate.TargetNode = world.roadNodes[size_t(at.target)];
        world.gateways.push_back(o);
    }
    Object& removal = scene.createObject("RemovalZones", &root);
    for (const ZoneBox& z : map.traffic.removalZones) {
        Object& o = triggerBox(scene, "DestroyAi", &removal, z, g.at(z.centre), "");
        o.addComponent<traffic::DestroyAi>();
        world.removalZones.push_back(o);
    }
}

// Metres on a side of a cell of merged scenery: a town view sees a few dozen of them.
constexpr float StaticCellSize = 160.0f;
constexpr float NightCellSize = 640.0f;

}  // namespace

// Walls along the terrain's edges, so no car drives off the end of the world: invisible,
// since the ground there is open country a long way from any road.
void buildEdges(engine::Scene& scene, Object& root, const TerrainGrid& grid, MapWorld& world) {
    const auto [lo, hi] = std::minmax_element(grid.heights.begin(), grid.heights.end());
    const float bottom = lo == grid.heights.end() ? 0.0f : *lo, top = hi == grid.heights.end() ? 0.0f : *hi;
    world.boundsMin = grid.origin;
    world.boundsMax = grid.extentMax();
    world.floorY = bottom - 20.0f;
    const Vec2 size = world.boundsMax - world.boundsMin, mid = (world.boundsMin + world.boundsMax) * 0.5f;
    const float h = top - bottom + 80.0f, y = (top + bottom) * 0.5f + 30.0f, t = 4.0f;
    Object& edges = scene.createObject("Edges", &root);
    const struct {
        Vec2 at;
        Vec3 size;
    } walls[] = {{{world.boundsMin.x + t * 0.5f, mid.y}, {t, h, size.y}},
                 {{world.boundsMax.x - t * 0.5f, mid.y}, {t, h, size.y}},
                 {{mid.x, world.boundsMin.y + t * 0.5f}, {size.x, h, t}},
                 {{mid.x, world.boundsMax.y - t * 0.5f}, {size.x, h, t}}};
    for (const auto& w : walls) {
        Object& o = scene.createObject("Edge", &edges);
        o.transform().localPosition = {w.at.x, y, w.at.y};
        o.addComponent<engine::BoxCollider>().size = w.size;
    }
}

MapWorld buildMapWorld(engine::Scene& scene, const MapData& map) {
    MapWorld world;
    const RoadNetwork net = buildRoadNetwork(map);
    const TerrainGrid grid = buildTerrainGrid(map.terrain, &net);
    world.roadLength = net.totalRoadLength();

    Object& root = scene.createObject("Map");
    world.root = root;
    buildTerrain(scene, root, grid, net, world);
    buildEdges(scene, root, grid, world);
    // The lowest quality keeps the plain town: boxes with window bands, no added furniture.
    const bool detailed = engine::platform::Quality::level() >= 1;
    Object* night = detailed ? &scene.createObject(NightLightsName, &root) : nullptr;
    buildRoads(scene, root, map, net, world, detailed);
    buildBuildings(scene, root, map, grid, net, night);
    const Surface surface(net, grid);
    buildProps(scene, root, map, surface, net, night);
    buildKerbs(scene, root, map, surface);
    if (map.gasStation) buildGasStation(scene, root, *map.gasStation, grid, world);
    buildZonesAndStarts(scene, root, map, surface, world);
    buildActivities(scene, root, map, surface, world);
    buildTrafficLights(scene, net, world);
    buildNodes(scene, map, net, world);
    buildTrafficPlaces(scene, root, map, net, surface, world);
    WalkableOptions walk;
    walk.height = [&surface](Vec2 p) { return surface.at(p); };
    world.walkable = walkableGeometry(map, net, walk);
    // The scenery of meshes of its own that never moves nor hides (roads, kerbs, pavements,
    // buildings), merged into a few meshes per cell. Trees, lamps, benches and light poles
    // share one mesh each, so the renderer draws every copy in view with one instanced call.
    std::vector<Object*> still = {root.findChild("Roads"), root.findChild("Buildings")};
    if (Object* kerbs = root.findChild(RaceKerbsName)) still.push_back(kerbs);
    engine::batchStatic(scene, still, StaticCellSize, &root);
    if (night) {
        // Few, large cells: the lit windows cost a handful of calls after dark and none by day.
        engine::batchStatic(scene, {night->findChild("Lit Windows")}, NightCellSize, night);
        // The same switch as a traffic car's lamps: on while the clock says night.
        root.addComponent<traffic::TrafficHeadlights>().lamps = *night;
    }
    return world;
}

}  // namespace maps
