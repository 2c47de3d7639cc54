// The world built headless from the shipped map: surfaces a car can stand on at the
// road's height, the node objects mirroring the graph, and the named objects other
// components attach to.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "maps/MapTestSupport.h"
#include "scenes/maps/MapWorld.h"
#include "scenes/maps/Polyline.h"
#include "scenes/maps/RoadNetwork.h"
#include "scenes/maps/TerrainGrid.h"
#include "traffic/DestroyAi.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESNodeSystem.h"
#include "traffic/ESTrafficLghtCtrl.h"

namespace {

using engine::Vec3;

class MapWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<engine::Scene>("mountain city", 2);
        scene = s.get();
        world = maps::buildMapWorld(*scene, maptest::shippedMap());
        eng.scenes().setActive(std::move(s));
        eng.runFor(0.05);
    }
    engine::PhysicsWorld& physics() { return scene->system<engine::PhysicsWorld>(); }

    // What a ray straight down from 20 m above (x, z) hits first.
    bool down(float x, float y, float z, engine::RaycastHit& hit) {
        return physics().raycast({x, y + 20.0f, z}, {0, -1, 0}, 60.0f, hit);
    }

    engine::Engine eng;
    engine::Scene* scene = nullptr;
    maps::MapWorld world;
    const maps::RoadNetwork net = maps::buildRoadNetwork(maptest::shippedMap());
};

// Height of a mesh's upward-facing surface straight below or above (x, z), if it has one.
std::optional<float> surfaceHeight(const engine::Mesh& m, const engine::Mat4& toWorld, float x, float z) {
    std::optional<float> best;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = Vec3(toWorld * engine::Vec4(m.vertices[m.indices[i]], 1.0f));
        const Vec3 b = Vec3(toWorld * engine::Vec4(m.vertices[m.indices[i + 1]], 1.0f));
        const Vec3 c = Vec3(toWorld * engine::Vec4(m.vertices[m.indices[i + 2]], 1.0f));
        const float den = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::abs(den) < 1e-6f) continue;  // a skirt: vertical
        const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / den;
        const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / den;
        if (u < -1e-4f || v < -1e-4f || u + v > 1.0001f) continue;
        const float y = u * a.y + v * b.y + (1.0f - u - v) * c.y;
        best = best ? std::max(*best, y) : y;
    }
    return best;
}

std::string rootName(const engine::Collider* c) {
    const engine::Object* o = &c->object();
    return o->name;
}

TEST_F(MapWorldTest, EveryLaneNodeStandsOnTheRoadSurfaceAtItsHeight) {
    int checked = 0;
    for (const maps::GraphNode& n : net.nodes) {
        engine::RaycastHit hit;
        ASSERT_TRUE(down(n.position.x, n.position.y, n.position.z, hit)) << n.name;
        EXPECT_NEAR(hit.point.y, n.position.y, 0.12f) << n.name;
        const std::string name = rootName(hit.collider);
        EXPECT_TRUE(name.rfind("Road ", 0) == 0 || name.rfind("Junction ", 0) == 0 || name == "Forecourt")
            << n.name << " hit " << name;
        EXPECT_GT(hit.normal.y, 0.9f) << n.name;
        ++checked;
    }
    EXPECT_EQ(checked, int(net.nodes.size()));
}

TEST_F(MapWorldTest, PavementsAreKerbHeightAboveTheRoadAndTerrainIsSolid) {
    // Beside the avenue (14 m wide, 4 m pavements) at x = -60: road edge at z = 7.
    engine::RaycastHit road, pavement, grass;
    ASSERT_TRUE(down(-60.0f, 10.0f, 3.0f, road));
    ASSERT_TRUE(down(-60.0f, 10.0f, 9.0f, pavement));
    EXPECT_NEAR(pavement.point.y - road.point.y, 0.15f, 0.02f);
    EXPECT_EQ(rootName(pavement.collider), "Kerbs");
    // Far out on the hills the heightfield answers at the grid's height.
    const maps::TerrainGrid grid = maps::buildTerrainGrid(maptest::shippedMap().terrain, &net);
    ASSERT_TRUE(down(-600.0f, grid.heightAt(-600.0f, 900.0f), 900.0f, grass));
    EXPECT_NEAR(grass.point.y, grid.heightAt(-600.0f, 900.0f), 0.05f);
    EXPECT_EQ(rootName(grass.collider), "Terrain");
}

// Nothing solid stands on a lane: a sphere at car height around each node touches only
// the road, kerbs, junction floors and the ground.
TEST_F(MapWorldTest, LanesAreClearOfBuildingsTreesAndProps) {
    for (const maps::GraphNode& n : net.nodes)
        for (engine::Collider* c : physics().overlapSphere(n.position + Vec3(0, 1.2f, 0), 1.0f)) {
            const std::string name = rootName(c);
            const bool ground = name.rfind("Road ", 0) == 0 || name.rfind("Junction ", 0) == 0 || name == "Kerbs" ||
                                name == "Terrain" || name == "Forecourt";
            EXPECT_TRUE(ground) << n.name << " touches " << name;
        }
}

TEST_F(MapWorldTest, NodeObjectsMirrorTheGraph) {
    engine::Object* nodes = scene->find("Nodes");
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->parent(), nullptr);
    ASSERT_EQ(world.roadNodes.size(), net.nodes.size());
    EXPECT_EQ(scene->findComponents<traffic::ESNodeManager>().size(), net.nodes.size());
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        traffic::ESNodeManager* node = world.roadNodes[i].get();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->object().tag, "Nodes");
        EXPECT_TRUE(node->object().isChildOf(nodes));
        const maps::GraphNode& g = net.nodes[i];
        ASSERT_TRUE(node->NextNode);
        EXPECT_EQ(node->NextNode.get(), world.roadNodes[size_t(g.next)].get());
        ASSERT_EQ(node->ConnectedNode.size(), g.connected.size());
        for (size_t k = 0; k < g.connected.size(); ++k)
            EXPECT_EQ(node->ConnectedNode[k].get(), world.roadNodes[size_t(g.connected[k])].get());
        // Faces its next node.
        const Vec3 to = glm::normalize(node->NextNode->transform().position() - node->transform().position());
        EXPECT_GT(glm::dot(node->transform().forward(), to), 0.999f) << g.name;
        EXPECT_TRUE(node->CanSpawn);
    }
}

TEST_F(MapWorldTest, NamedObjectsForStartsZonesAndLights) {
    for (auto kind : {maps::StartPoint::Kind::Normal, maps::StartPoint::Kind::Race, maps::StartPoint::Kind::Drag,
                      maps::StartPoint::Kind::Parking}) {
        engine::Object* s = world.start(kind);
        ASSERT_NE(s, nullptr);
        engine::RaycastHit hit;
        ASSERT_TRUE(down(s->transform().position().x, s->transform().position().y, s->transform().position().z, hit));
        EXPECT_NEAR(s->transform().position().y - hit.point.y, 0.3f, 0.05f) << s->name;
    }
    EXPECT_NE(scene->find("StartNormal"), nullptr);
    EXPECT_NE(scene->find("StartParking"), nullptr);

    ASSERT_EQ(world.zones.size(), maptest::shippedMap().zones.size());
    std::vector<engine::Object*> triggers;
    for (const maps::ZoneObject& z : world.zones) triggers.push_back(z.object.get());
    triggers.push_back(world.gasZone.get());
    for (engine::Object* o : triggers) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag, maps::MapTriggerTag);
        auto* box = o->getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_TRUE(box->inWorld());
    }
    EXPECT_EQ(world.zones[0].object->name, "ChallengePoint");
    EXPECT_EQ(world.zones[0].track, maptest::shippedMap().track);

    // The activities' objects exist, switched off until their activity switches them on;
    // switching one on must be enough to bring it to life (its group stays active).
    const maps::MapData& map = maptest::shippedMap();
    ASSERT_EQ(world.checkpoints.size(), map.checkpoints.size());
    EXPECT_EQ(world.checkpoints.back()->name, "FinishLine");
    ASSERT_EQ(world.parkingSpaces.size(), map.parkingSpaces.size());
    for (int k = 1; k <= 4; ++k)
        EXPECT_NE(world.parkingSpaces[0]->findChild("Corner " + std::to_string(k)), nullptr);
    ASSERT_TRUE(world.dragFinishLine);
    std::vector<engine::Object*> activity{world.checkpoints.front().get(), world.parkingSpaces.front().get(),
                                          world.dragStartLine.get(), world.dragStartPosition.get(),
                                          world.dragFinishLine.get(), world.dragOpponentStart.get()};
    for (engine::Object* o : activity) {
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->activeInHierarchy()) << o->name;
        o->setActive(true);
        EXPECT_TRUE(o->activeInHierarchy()) << o->name;
    }
    eng.runFor(0.05);
    EXPECT_TRUE(world.dragFinishLine->getComponent<engine::BoxCollider>()->inWorld());
    EXPECT_EQ(world.crossings.size(), map.crossings.size());
    for (const auto& c : world.crossings) EXPECT_EQ(c->tag, "HTF");

    ASSERT_EQ(world.trafficLights.size(), net.lights.size());
    for (const auto& l : world.trafficLights) {
        ASSERT_TRUE(l);
        for (const char* lamp : {"RedLight", "YellowLight", "Greenlight"}) EXPECT_NE(l->findChild(lamp), nullptr) << lamp;
        engine::Object* zone = l->findChild("LightZone");
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->tag, "TrafficLight");
        // The head is tagged too: its pole is what a car's look round itself finds.
        EXPECT_EQ(l->tag, "TrafficLight");
        EXPECT_NE(l->getComponent<engine::BoxCollider>(), nullptr);
    }
}

// The light zones a point on the ground stands in, by the junction their light belongs to.
std::vector<int> zoneJunctionsAt(engine::PhysicsWorld& physics, const Vec3& p) {
    std::vector<int> out;
    for (engine::Collider* c : physics.overlapSphere(p + Vec3(0.0f, 1.0f, 0.0f), 0.05f, engine::layers::All, true)) {
        engine::Object& zone = c->object();
        if (zone.name != "LightZone" || !c->isTrigger || zone.tag != "TrafficLight") continue;
        engine::Object* head = zone.parent();
        if (!head || !head->getComponent<traffic::ESTrafficLghtCtrl>()) continue;
        const std::string& j = head->parent()->parent()->name;  // "Junction N/Group G/TrafficLight"
        out.push_back(std::stoi(j.substr(j.find(' ') + 1)));
    }
    return out;
}

// Every lane into a lit junction has a zone over its last metres before the junction's
// mouth, one lane wide, so a car on any lane stops for red before it enters; none reaches
// into the junction or over the next lane.
TEST_F(MapWorldTest, EveryIncomingLaneOfALitJunctionStopsBeforeItsMouth) {
    std::vector<int> previous(net.nodes.size(), -1);
    for (size_t i = 0; i < net.nodes.size(); ++i)
        if (net.nodes[i].next >= 0) previous[size_t(net.nodes[i].next)] = int(i);
    int lanes = 0, wide = 0;
    for (size_t i = 0; i < net.nodes.size(); ++i) {
        const maps::GraphNode& n = net.nodes[i];
        if (n.junction < 0 || !net.junctions[size_t(n.junction)].lights) continue;
        ++lanes;
        ASSERT_GE(previous[i], 0) << n.name;
        // The lane's travel into the junction, and the mouth where the node stands.
        Vec3 in = n.position - net.nodes[size_t(previous[i])].position;
        in.y = 0.0f;
        in = glm::normalize(in);
        const Vec3 side = maps::polyline::rightOf(in);
        auto at = [&](float along, float across) { return n.position + in * along + side * across; };
        for (float back : {0.5f, 1.5f, 2.5f}) {
            const std::vector<int> js = zoneJunctionsAt(physics(), at(-back, 0.0f));
            EXPECT_EQ(js, std::vector<int>{n.junction}) << n.name << ", " << back << " m before the mouth";
        }
        EXPECT_TRUE(zoneJunctionsAt(physics(), at(1.0f, 0.0f)).empty()) << n.name << " zone reaches into the junction";
        EXPECT_TRUE(zoneJunctionsAt(physics(), at(-5.0f, 0.0f)).empty()) << n.name << " zone reaches far back";
        // A lane's width to the left is the other direction or the next lane, with a zone of
        // its own or none: never this one's, so the two are side by side, not overlapping.
        const std::vector<int> left = zoneJunctionsAt(physics(), at(-1.5f, -2.2f));
        const std::vector<int> here = zoneJunctionsAt(physics(), at(-1.5f, -1.4f));
        EXPECT_EQ(here.size(), 1u) << n.name << " zone narrower than its lane";
        EXPECT_LE(left.size(), 1u) << n.name;
        wide += n.name.find("B1.") != std::string::npos || n.name.find("F1.") != std::string::npos;
    }
    EXPECT_EQ(lanes, 56) << "twelve lit crossroads, four of them with the avenue's two lanes each way";
    EXPECT_EQ(wide, 8);
}

// Gateways as the spawner finds them: facing their heading, their trigger volume on the
// layer casts skip, more than 100 m from every light head, and pointing at a node ahead on
// their own lane that runs their way.
TEST_F(MapWorldTest, GatewaysStandClearOfLightsAndLeadOntoTheirLane) {
    const maps::MapData& map = maptest::shippedMap();
    ASSERT_EQ(world.gateways.size(), map.gateways.size());
    ASSERT_GE(world.gateways.size(), 8u);
    std::vector<Vec3> heads;
    for (auto* l : scene->findComponents<traffic::ESTrafficLghtCtrl>()) heads.push_back(l->transform().position());
    ASSERT_EQ(heads.size(), net.lights.size());
    float nearestLight = 1e9f;
    for (size_t i = 0; i < world.gateways.size(); ++i) {
        engine::Object* g = world.gateways[i].get();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->name, "Gateway");
        EXPECT_EQ(g->layer, engine::layers::IgnoreRaycast);
        const Vec3 pos = g->transform().position();
        const Vec3 heading = maps::headingDirection(map.gateways[i].heading);
        EXPECT_GT(glm::dot(g->transform().forward(), heading), 0.999f) << "gateway " << i;
        auto* box = g->getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_TRUE(box->inWorld());
        EXPECT_EQ(box->size, map.gateways[i].size);
        auto* gate = g->getComponent<traffic::ESGateWaySpawnSetup>();
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(gate->UseQuickTool);
        for (const Vec3& h : heads) {
            EXPECT_GT(glm::length(h - pos), traffic::ESGateWaySpawnSetup::LightClearance) << "gateway " << i;
            nearestLight = std::min(nearestLight, glm::length(h - pos));
        }
        ASSERT_TRUE(gate->TargetNode) << "gateway " << i;
        const Vec3 rel = gate->TargetNode->transform().position() - pos;
        const float along = glm::dot(rel, heading);
        EXPECT_GT(along, 1.0f) << "gateway " << i << ": target ahead";
        EXPECT_LT(along, 30.0f) << "gateway " << i;
        EXPECT_LT(std::abs(rel.x * heading.z - rel.z * heading.x), 0.5f) << "gateway " << i << ": target on its lane";
        EXPECT_GT(glm::dot(gate->TargetNode->transform().forward(), heading), 0.8f) << "gateway " << i;
        // Standing on the road, the car dropped there lands on the lane.
        engine::RaycastHit hit;
        ASSERT_TRUE(down(pos.x, pos.y, pos.z, hit));
        EXPECT_NEAR(hit.point.y, pos.y, 0.12f) << "gateway " << i;
        EXPECT_EQ(rootName(hit.collider).rfind("Road ", 0), 0u) << "gateway " << i << " on " << rootName(hit.collider);
    }
    EXPECT_GT(nearestLight, 100.0f);
}

TEST_F(MapWorldTest, RemovalZonesAndRouteGroupsCarryTheirTrafficParts) {
    const maps::MapData& map = maptest::shippedMap();
    ASSERT_EQ(world.removalZones.size(), map.traffic.removalZones.size());
    ASSERT_FALSE(world.removalZones.empty());
    for (const auto& z : world.removalZones) {
        ASSERT_TRUE(z);
        EXPECT_EQ(z->name, "DestroyAi");
        EXPECT_EQ(z->layer, engine::layers::IgnoreRaycast);
        EXPECT_NE(z->getComponent<traffic::DestroyAi>(), nullptr);
        auto* box = z->getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
    }
    // The gas station drive's end: a car heading down the drive meets the zone before the
    // road's end, where it would turn round in front of the pumps.
    const maps::GraphNode* end = nullptr;
    for (const maps::GraphNode& n : net.nodes)
        if (n.name.rfind("Node Gas Station Drive", 0) == 0 && n.forward.x > 0.9f) end = &n;  // the turn across
    ASSERT_NE(end, nullptr);
    bool caught = false;
    for (engine::Collider* c : physics().overlapSphere(end->position + Vec3(0, 1, 6), 0.5f, engine::layers::All, true))
        caught = caught || c->object().getComponent<traffic::DestroyAi>();
    EXPECT_TRUE(caught) << "no removal zone 6 m before the drive's end";

    // Route groups list their nodes in child order.
    engine::Object* nodes = scene->find("Nodes");
    ASSERT_NE(nodes, nullptr);
    size_t listed = 0;
    for (const auto& route : nodes->children()) {
        auto* system = route->getComponent<traffic::ESNodeSystem>();
        ASSERT_NE(system, nullptr) << route->name;
        ASSERT_EQ(system->nodelist.size(), route->children().size()) << route->name;
        for (size_t k = 0; k < route->children().size(); ++k)
            EXPECT_EQ(system->nodelist[k].get(), route->children()[k]->getComponent<traffic::ESNodeManager>());
        listed += system->nodelist.size();
    }
    EXPECT_EQ(listed, net.nodes.size());
}

}  // namespace

// Distant terrain is drawn coarser, but never over a road: where a road is levelled into a
// slope the stand-ins keep every cell, so each one, and the full mesh (whose level ground is
// drawn in bigger pieces), stays under every lane node and every point of a road's line.
TEST_F(MapWorldTest, CoarseTerrainStandInsStayUnderEveryRoad) {
    std::vector<std::pair<Vec3, std::string>> roadPoints;
    for (const maps::GraphNode& n : net.nodes) roadPoints.emplace_back(n.position, n.name);
    for (const maps::RoadEdge& e : net.edges)
        for (const Vec3& p : e.points) roadPoints.emplace_back(p, "road " + std::to_string(e.road));
    int chunks = 0, roadChunks = 0;
    for (engine::MeshRenderer* r : scene->findComponents<engine::MeshRenderer>()) {
        if (r->object().name != "Terrain Chunk") continue;
        ++chunks;
        ASSERT_FALSE(r->lods().empty()) << "every chunk has stand-ins, the mountain road's too";
        size_t triangles = r->mesh()->indices.size();
        for (const engine::MeshRenderer::Lod& lod : r->lods()) {
            EXPECT_LT(lod.mesh->indices.size(), triangles) << "each stand-in is coarser than the last";
            triangles = lod.mesh->indices.size();
        }
        const engine::Mat4 toWorld = r->transform().localToWorld();
        const engine::Bounds box = r->worldBounds();
        bool crossed = false;
        for (const auto& [p, name] : roadPoints) {
            if (p.x < box.min.x || p.x > box.max.x || p.z < box.min.z || p.z > box.max.z) continue;
            crossed = true;
            if (const auto y = surfaceHeight(*r->mesh(), toWorld, p.x, p.z)) {
                EXPECT_LE(*y, p.y + 0.01f) << name << " under the full mesh";
            }
            for (const engine::MeshRenderer::Lod& lod : r->lods()) {
                if (const auto y = surfaceHeight(*lod.mesh, toWorld, p.x, p.z)) {
                    EXPECT_LE(*y, p.y + 0.01f) << name << " under a stand-in " << lod.fromDistance << " m";
                }
            }
        }
        roadChunks += crossed;
    }
    EXPECT_GT(chunks, 0);
    EXPECT_GT(roadChunks, 0);
}

// Crossroads are closed in by asphalt and pavement: round each one, just outside its floor,
// a ray down meets a road at its height or a pavement at kerb height, never the grass.
TEST_F(MapWorldTest, PavementsWrapRoundEveryCrossroadsCorner) {
    int crossroads = 0;
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        const maps::JunctionInfo& info = net.junctions[j];
        if (info.arms != 4) continue;
        bool paved = true;
        for (const maps::RoadEdge& e : net.edges)
            if ((e.startJunction == int(j) || e.endJunction == int(j)) && e.pavement <= 0.0f) paved = false;
        if (!paved) continue;
        ++crossroads;
        for (int k = 0; k < 72; ++k) {
            const float a = float(k) * 5.0f * 0.0174533f;
            const Vec3 p = info.position + Vec3(std::cos(a), 0.0f, std::sin(a)) * (info.radius + 1.0f);
            engine::RaycastHit hit;  // from just above, under the traffic lights' heads
            ASSERT_TRUE(physics().raycast({p.x, info.position.y + 1.0f, p.z}, {0, -1, 0}, 5.0f, hit));
            const float above = hit.point.y - info.position.y;
            const std::string name = rootName(hit.collider);
            EXPECT_TRUE(std::abs(above) < 0.05f || std::abs(above - 0.15f) < 0.05f)
                << "junction " << j << " at " << k * 5 << " degrees: " << above << " m on " << name;
        }
    }
    EXPECT_GE(crossroads, 10);
}
