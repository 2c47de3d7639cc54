// The traffic pool and its gateways on a real road: a gateway near a light never opens,
// the player's nearness and anything inside shut it (counting every occupant), placed cars
// start still and face their first node, and a flipped car returns to the pool.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "scenes/TrafficCarTemplates.h"
#include "traffic/DestroyAi.h"
#include "traffic/ESCheckFlip.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/TrafficScene.h"
#include "traffic/TrafficTags.h"

namespace {

using traffic::ESGateWaySpawnSetup;
using traffictest::TrafficScene;

// The box is centred 1.5 m up, so it stands on the road: with the gateway at z = 0 it spans y 0 to
// 3 and z -4 to 4. It is a trigger, so cars can stand inside it without being pushed out.
// TargetNode is set before the caller steps a frame.
ESGateWaySpawnSetup& gateway(TrafficScene& t, const engine::Vec3& at, traffic::ESNodeManager* target) {
    engine::Object& o = t.scene().createObject("Gateway");
    o.layer = engine::layers::IgnoreRaycast;
    o.transform().localPosition = at;
    auto& box = o.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {3.5f, 3.0f, 8.0f};
    box.centre = {0.0f, 1.5f, 0.0f};
    auto& g = o.addComponent<ESGateWaySpawnSetup>();
    g.TargetNode = target;
    return g;
}

struct LightCase {
    float distance;
    bool opens;
};

class GatewayNearLight : public ::testing::TestWithParam<LightCase> {};

TEST_P(GatewayNearLight, OpensOnlyBeyondAHundredMetresOfEveryLight) {
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(1.75f, 0.0f, 20);
    t.light(*nodes[10]);
    const float lightZ = nodes[10]->transform().position().z;
    t.playerMarker({0.0f, 0.0f, 900.0f});
    // The light head stands 3 m beside its node.
    const float along = std::sqrt(GetParam().distance * GetParam().distance - 3.0f * 3.0f + 1.0f);
    // The gateway keeps the lane's x and backs off along z, so the light's sideways offset is part
    // of the distance. For 99 m, along is sqrt(9801 - 9 + 1), about 98.96, and with 3 m to the
    // side the light is about 99.005 m away, still on its side of the limit.
    ESGateWaySpawnSetup& g = gateway(t, {4.75f - 3.0f, 0.0f, lightZ - along}, nodes[1]);
    t.frames(3);
    EXPECT_EQ(g.CanSpawn, GetParam().opens);
    EXPECT_EQ(g.neverspawn, !GetParam().opens);
}

// The two distances lie a metre either side of the limit, so a limit moved by more than that in
// either direction fails one of them.
INSTANTIATE_TEST_SUITE_P(Distances, GatewayNearLight, ::testing::Values(LightCase{99.0f, false}, LightCase{101.0f, true}));

// A kinematic box that sits in a gateway's volume until it is switched off.
engine::Object& occupant(TrafficScene& t, const engine::Vec3& at) {
    engine::Object& o = t.scene().createObject("Occupant");
    o.tag = "Crate";
    o.transform().localPosition = at;
    // Kinematic, so gravity does not move the box: it stays inside the trigger for as long as a
    // test lets frames pass, and leaves by being switched off.
    o.addComponent<engine::RigidBody>().setKinematic(true);
    o.addComponent<engine::BoxCollider>().size = engine::Vec3(1.0f);
    return o;
}

TEST(Gateway, ThePlayerNearbyAndEveryOccupantKeepItShut) {
    TrafficScene t;
    t.ground();
    auto nodes = t.lane(1.75f, 0.0f, 20);
    engine::Object& player = t.playerMarker({1.75f, 0.0f, 49.0f});
    ESGateWaySpawnSetup& g = gateway(t, {1.75f, 0.0f, 0.0f}, nodes[1]);
    t.frames(3);
    EXPECT_FALSE(g.CanSpawn) << "the player is 49 m away";
    player.transform().localPosition.z = 60.0f;
    t.frames(3);
    EXPECT_TRUE(g.CanSpawn) << "the player has gone beyond 50 m";

    // Both 1 m boxes fit wholly inside the 8 m long trigger, at z -2.5 to -1.5 and 1.5 to 2.5, and
    // do not touch each other. Two are needed because a gateway that kept a simple flag instead of
    // a count would open as soon as the first one left.
    engine::Object& a = occupant(t, {1.75f, 1.0f, -2.0f});
    engine::Object& b = occupant(t, {1.75f, 1.0f, 2.0f});
    t.frames(3);
    EXPECT_FALSE(g.CanSpawn);
    EXPECT_EQ(g.occupants(), 2);
    a.setActive(false);
    t.frames(3);
    EXPECT_FALSE(g.CanSpawn) << "one of two occupants left; the other is still inside";
    b.setActive(false);
    t.frames(3);
    EXPECT_TRUE(g.CanSpawn);
}

// A spawner with a small pool on one lane, and its job.
struct PoolScene {
    TrafficScene t;
    std::vector<traffic::ESNodeManager*> nodes;
    traffic::ESSpawnManager* spawner = nullptr;

    explicit PoolScene(int pool) {
        t.ground();
        nodes = t.lane(1.75f, 0.0f, 60);
        nodes.back()->NextNode = nodes.front();  // an endless loop of lane
        t.playerMarker({0.0f, 0.0f, 200.0f});
        engine::Object& root = t.scene().createObject(traffic::PoolName);
        spawner = &t.scene().createObject("Traffic Spawner").addComponent<traffic::ESSpawnManager>();
        spawner->vehicles = scenes::trafficCarTemplates({0, 1, 2});
        spawner->MaxAllowedVehicles = pool;
        // With the stored density off, the pool size is the constructor's argument, which the
        // tests compare SpawnedVeh against.
        spawner->useStoredDensity = false;
        spawner->Pvehicles = root;
        spawner->SpawnOffset = {0.0f, 0.3f, 0.0f};
        t.scene().createObject("Traffic Job").addComponent<traffic::ES_AI_Multi_thread>().spawnmanager = *spawner;
    }
    int activeCars() const {
        int n = 0;
        for (const auto& c : spawner->SpawnedVeh) n += c && c->activeSelf();
        return n;
    }
};

TEST(Spawner, PlacesPoolCarsAtAFreeGatewayFacingTheirFirstNode) {
    PoolScene p(3);
    ESGateWaySpawnSetup& g = gateway(p.t, {1.75f, 0.0f, 100.0f}, p.nodes[6]);
    p.t.frames(1);
    ASSERT_EQ(p.spawner->SpawnedVeh.size(), 3u);
    EXPECT_EQ(p.activeCars(), 0) << "the pool waits switched off";
    for (const auto& c : p.spawner->SpawnedVeh) EXPECT_EQ(c->parent()->name, traffic::PoolName);
    // Ticks start 1.5 s in; the first car placed blocks the gateway until it drives out.
    p.t.run(1.55);
    ASSERT_EQ(p.activeCars(), 1);
    engine::Object* placed = nullptr;
    for (const auto& c : p.spawner->SpawnedVeh)
        if (c->activeSelf()) placed = c.get();
    EXPECT_NEAR(placed->transform().position().z, 100.0f, 0.5f);
    EXPECT_GT(placed->transform().forward().z, 0.99f) << "faces its first node";
    EXPECT_FALSE(g.CanSpawn) << "the new car stands in the gateway";
    EXPECT_EQ(placed->getComponent<traffic::ESVehicleAI>()->TargetNode.get(), p.nodes[6]);
    p.t.run(20.0);
    EXPECT_EQ(p.activeCars(), 3) << "all three placed once the gateway cleared each time";
    // Three placements for three cars: had one been placed twice, the counter would be above the
    // number of active cars.
    EXPECT_EQ(p.spawner->placed(), 3) << "a car that is on is never placed again";
}

TEST(Spawner, ARecycledCarStartsStill) {
    PoolScene p(1);
    // A start time of a million seconds keeps the automatic placing out of the run, so the car
    // goes on the road only when the test calls placeOnNode. The frame that follows is still
    // needed, since it creates the pool cars that front() reads.
    p.spawner->SpawnStartTime = 1e6f;
    p.t.frames(1);
    engine::Object& car = *p.spawner->SpawnedVeh.front();
    ASSERT_TRUE(p.spawner->placeOnNode(car, *p.nodes[2]));
    p.t.run(8.0);
    auto* body = car.getComponent<engine::RigidBody>();
    ASSERT_GT(glm::length(body->velocity()), 10.0f) << "drives at speed";
    car.getComponent<traffic::ESVehicleAI>()->switchOff();
    p.t.frames(1);
    ASSERT_TRUE(p.spawner->placeOnNode(car, *p.nodes[30]));
    p.t.frames(1);
    // The limit is not zero because one frame has already run since the placing, in which physics
    // can add a little speed.
    EXPECT_LT(glm::length(body->velocity()), 1.0f) << "the old speed stays behind";
}

TEST(Spawner, AFlippedCarFarFromThePlayerGoesBackToThePool) {
    PoolScene p(2);
    p.spawner->SpawnStartTime = 1e6f;
    p.t.frames(1);
    engine::Object& car = *p.spawner->SpawnedVeh.front();
    ASSERT_TRUE(p.spawner->placeOnNode(car, *p.nodes[20]));  // 200 m from the player
    // A range of 2000 m rules out switching off by distance, so when the car goes off it is the
    // flip check that did it.
    car.getComponent<traffic::ESVehicleAI>()->SpawnDistance = 2000.0f;
    p.t.frames(2);
    auto* body = car.getComponent<engine::RigidBody>();
    body->setRotation(engine::math::fromEuler({0.0f, 0.0f, 180.0f}));
    body->setPosition(car.transform().position() + engine::Vec3(0.0f, 1.5f, 0.0f));
    p.t.run(4.0);
    EXPECT_TRUE(car.activeSelf()) << "not yet five seconds on its roof";
    // 4.0 s and then 2.5 s more makes 6.5 s, so the two checks fall on either side of the
    // five-second limit.
    p.t.run(2.5);
    EXPECT_FALSE(car.activeSelf()) << "taken off the road";
    EXPECT_EQ(p.spawner->SpawnedVeh.size(), 2u);
    EXPECT_TRUE(p.spawner->SpawnedVeh.front()) << "still in the pool, ready to be placed again";
}

TEST(Spawner, TheFlipClockStartsAgainOnceTheCarIsUpright) {
    PoolScene p(1);
    p.spawner->SpawnStartTime = 1e6f;
    p.t.frames(1);
    engine::Object& car = *p.spawner->SpawnedVeh.front();
    ASSERT_TRUE(p.spawner->placeOnNode(car, *p.nodes[20]));
    car.getComponent<traffic::ESVehicleAI>()->SpawnDistance = 2000.0f;
    auto* flip = car.getComponent<traffic::ESCheckFlip>();
    auto* body = car.getComponent<engine::RigidBody>();
    p.t.frames(2);
    // Two rolls of 3 s make 6 s on the roof, past the five-second limit if the clock kept its
    // value. The 2 s upright in between must bring mytime back to exactly zero.
    for (int roll = 0; roll < 2; ++roll) {
        body->setRotation(engine::math::fromEuler({0.0f, 0.0f, 180.0f}));
        p.t.run(3.0);
        body->setRotation(engine::Quat(1, 0, 0, 0));
        body->setPosition(car.transform().position() + engine::Vec3(0.0f, 1.0f, 0.0f));
        p.t.run(2.0);
        EXPECT_FLOAT_EQ(flip->mytime, 0.0f);
    }
    EXPECT_TRUE(car.activeSelf()) << "two short rolls do not add up to a removal";
}

}  // namespace

namespace {

TEST(Spawner, GeneratedGatewaysStandOnStraightRunsAndHeadForTheNextNode) {
    PoolScene p(2);
    p.spawner->_spawntype = traffic::SpawnType::AutoGenerated;
    // A side branch at node 30: that node and the one before it are no straight run.
    auto side = p.t.lane(30.0f, 600.0f, 3);
    p.nodes[30]->ConnectedNode = {side[0]};
    p.t.frames(1);
    int gates = 0;
    for (traffic::ESNodeManager* n : p.nodes) {
        auto* g = n->getComponent<ESGateWaySpawnSetup>();
        EXPECT_EQ(n->object().layer, engine::layers::IgnoreRaycast);
        // Both links must exist: the loop gives them to every main node, so there the junction
        // test alone decides.
        const bool straight = n->NextNode && !n->isJunction() && n->NextNode->NextNode;
        EXPECT_EQ(g != nullptr, straight) << n->object().name;
        if (!g) continue;
        ++gates;
        EXPECT_EQ(g->TargetNode.get(), n->NextNode.get());
        EXPECT_FALSE(g->UseQuickTool);
    }
    EXPECT_EQ(gates, 59) << "every node of the loop but the junction";
    // Of the side lane's three nodes, the first has two nodes after it, the second has one and the
    // third has none, so it adds one gateway: 59 + 1 = 60.
    EXPECT_EQ(p.spawner->spawnpoints.size(), size_t(gates + 1)) << "and the side lane's first node";
    p.t.run(3.0);
    for (traffic::ESVehicleAI* ai : p.spawner->poolCars())
        if (ai->object().activeSelf())
            EXPECT_TRUE(ai->TargetNode) << "a placed car heads for its gateway's next node";
}

TEST(RemovalZone, APoolCarDrivingInGoesBackToThePoolAndAStrayCarIsRemoved) {
    PoolScene p(1);
    p.spawner->SpawnStartTime = 1e6f;
    engine::Object& zone = p.t.scene().createObject("DestroyAi");
    zone.layer = engine::layers::IgnoreRaycast;
    zone.transform().localPosition = {1.75f, 1.5f, 200.0f};
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4.0f, 3.0f, 4.0f};
    zone.addComponent<traffic::DestroyAi>();
    // A stray car of the traffic's kind that no pool owns.
    engine::Object& stray = p.t.scene().createObject("Stray");
    stray.tag = traffic::TrafficCarTag;
    // The front of this 1 m box is at z = 195.5, 2.5 m short of the zone, so at 10 m/s it enters
    // after about a quarter of a second, before gravity can drop it out of the zone's height.
    stray.transform().localPosition = {1.75f, 1.5f, 195.0f};
    auto& body = stray.addComponent<engine::RigidBody>();
    stray.addComponent<engine::BoxCollider>().size = engine::Vec3(1.0f);
    p.t.frames(1);
    engine::Object& car = *p.spawner->SpawnedVeh.front();
    // Node 8 stands at z = 160, which leaves the pool car about 40 m to drive to the zone at its
    // own pace within the 13 s of both runs.
    ASSERT_TRUE(p.spawner->placeOnNode(car, *p.nodes[8]));
    body.setVelocity({0.0f, 0.0f, 10.0f});
    p.t.run(1.0);
    EXPECT_FALSE(p.t.scene().find("Stray")) << "removed";
    p.t.run(12.0);
    EXPECT_FALSE(car.activeSelf()) << "switched off in the zone";
    ASSERT_EQ(p.spawner->SpawnedVeh.size(), 1u);
    EXPECT_TRUE(p.spawner->SpawnedVeh.front()) << "still in the pool";
}

}  // namespace
