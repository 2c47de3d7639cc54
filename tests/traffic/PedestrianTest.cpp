// Pedestrians on a real walkable-area mesh, headless: a wanderer walks its path to the end
// and back; a crossing signal holds walkers at the kerb and lets them over on its walk
// phase, and they walk on after; the player's car coming at 40 km/h sends a pedestrian
// running aside, or kills it where there is no room; and a chatting group faces its focus
// and brings a killed member back only once the player is far away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "scenes/PedestrianTemplates.h"
#include "traffic/ESChatManager.h"
#include "traffic/ESChatSpawnPoint.h"
#include "traffic/ESHumanNode.h"
#include "traffic/ESHumanNodeSystem.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/ESSpawnHuman.h"
#include "traffic/ES_H_traffcsystem.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficScene.h"
#include "traffic/TrafficTags.h"

namespace {

using engine::Vec3;
using traffic::ESPedestrainCtrl;
using traffictest::TrafficScene;

// Holds a car at a steady speed straight ahead, as a driver on cruise would.
class HoldSpeed : public engine::Component {
public:
    float speed = 0.0f;
    void fixedUpdate() override {
        if (auto* body = getComponent<engine::RigidBody>()) {
            body->setVelocity(transform().forward() * speed);
            body->setAngularVelocity(Vec3(0.0f));
        }
    }
};

// The traffic test road with pedestrians: walkable rectangles on its ground, paths and
// pedestrians from the game's template.
struct PedestrianScene {
    TrafficScene road;
    engine::Scene& scene = road.scene();
    engine::NavGeometry walkable;

    PedestrianScene() {
        engine::Random::seed(3);
        road.ground();
        traffic::setupPedestrianLayers(scene.system<engine::PhysicsWorld>());
    }
    // A walkable rectangle on the ground (x0..x1, z0..z1).
    void walk(float x0, float z0, float x1, float z1) {
        walkable.addPolygon({{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}});
    }
    void buildMesh() {
        std::string why;
        auto mesh = engine::NavMesh::build(walkable, {}, &why);
        ASSERT_TRUE(mesh) << why;
        scene.system<engine::NavWorld>().setMesh(std::move(mesh));
    }
    std::vector<traffic::ESHumanNode*> path(const std::vector<Vec3>& points) {
        engine::Object& p = scene.createObject("Path");
        for (const Vec3& at : points) {
            engine::Object& n = scene.createObject("Node", &p);
            n.transform().localPosition = at;
            n.addComponent<traffic::ESHumanNode>();
        }
        auto& sys = p.addComponent<traffic::ESHumanNodeSystem>();
        sys.collectNodes();
        std::vector<traffic::ESHumanNode*> out;
        for (auto& n : sys.nodelist) out.push_back(n.get());
        return out;
    }
    // A pool of one pedestrian that places no one by itself.
    traffic::ESSpawnHuman& pool() {
        auto& spawner = scene.createObject("Pedestrian Spawner").addComponent<traffic::ESSpawnHuman>();
        spawner.human = scenes::pedestrianTemplate();
        spawner.spawncount = 1;
        spawner.useStoredDensity = false;
        spawner.startime = 1e6f;
        return spawner;
    }
    // The pool's pedestrian put at `node` (as a spawn tick does), once the scene runs.
    ESPedestrainCtrl& placed(traffic::ESSpawnHuman& spawner, traffic::ESHumanNode& node) {
        road.frames(1);
        ESPedestrainCtrl& p = *spawner.SpawnedHumans.at(0);
        EXPECT_TRUE(spawner.placeAt(p, node));
        return p;
    }
    engine::Object& car(const Vec3& at, float speedMs) {
        engine::Object& c = road.playerCar(at, 0.0f);
        c.addComponent<HoldSpeed>().speed = speedMs;
        return c;
    }
    const engine::NavMesh& mesh() { return *scene.system<engine::NavWorld>().mesh(); }
};

float speedOf(const ESPedestrainCtrl& p) { return glm::length(p.agent->velocity()); }

TEST(Pedestrian, AWandererWalksItsPathToTheEndAndBackOnTheWalkableArea) {
    PedestrianScene s;
    s.walk(-2.0f, -2.0f, 2.0f, 26.0f);
    s.buildMesh();
    s.road.playerMarker({30.0f, 0.0f, 0.0f});
    const auto nodes = s.path({{0, 0, 0}, {0, 0, 8}, {0.5f, 0, 16}, {0, 0, 24}});
    traffic::ESSpawnHuman& pool = s.pool();
    ESPedestrainCtrl& p = s.placed(pool, *nodes[0]);
    float furthest = 0.0f;
    bool backAtStart = false;
    for (int f = 0; f < 60 * 60 && !backAtStart; ++f) {
        s.road.frames(1);
        const Vec3 at = p.transform().position();
        ASSERT_TRUE(s.mesh().contains(at, 0.05f, 0.3f)) << "frame " << f << " at " << at.x << ", " << at.z;
        furthest = std::max(furthest, at.z);
        backAtStart = furthest > 23.5f && at.z < 0.5f;
    }
    EXPECT_GT(furthest, 23.5f) << "walked to the last node";
    EXPECT_TRUE(backAtStart) << "turned at the end and walked back to the first node";
    s.road.run(1.0);
    EXPECT_FALSE(p.ReverseUpdateTarget) << "turned forward again at the first node";
    EXPECT_GT(p.transform().position().z, 0.3f);
    EXPECT_TRUE(p.object().activeSelf());
}

TEST(Pedestrian, WithoutAPlayerTheyWalkOnAndSaySoOnce) {
    engine::log::Capture capture;
    PedestrianScene s;
    s.walk(-2.0f, -2.0f, 2.0f, 26.0f);
    s.buildMesh();
    const auto nodes = s.path({{0, 0, 0}, {0, 0, 24}});
    traffic::ESSpawnHuman& pool = s.pool();
    pool.spawncount = 3;
    ESPedestrainCtrl& p = s.placed(pool, *nodes[0]);
    for (int tick = 0; tick < 5; ++tick) {
        s.road.frames(1);
        pool.spawnhuman();
    }
    s.road.run(5.0);
    EXPECT_GT(p.transform().position().z, 4.0f) << "walks its path all the same";
    EXPECT_EQ(pool.ActiveSpawnedHumans.size(), 1u) << "ticks place no one without a player";
    EXPECT_EQ(capture.count("Player Character is not Created"), 1u) << "once, not every step";
    EXPECT_EQ(capture.count("Player Transform Is Missng "), 1u) << "once, not every tick";
}

// A crossing over a 7 m road between two pavements, its signal in the wait phase.
struct Crossing : PedestrianScene {
    traffic::ES_H_traffcsystem* signal = nullptr;
    std::vector<traffic::ESHumanNode*> nodes;
    Crossing() {
        walk(-4.0f, -6.0f, 4.0f, 0.0f);     // near pavement, kerb at z = 0
        walk(-4.0f, 7.0f, 4.0f, 24.0f);     // far pavement, kerb at z = 7
        walk(-1.25f, -0.8f, 1.25f, 7.8f);   // the crossing
        buildMesh();
        road.playerMarker({30.0f, 0.0f, 0.0f});
        engine::Object& zone = scene.createObject("Crossing");
        zone.tag = traffic::CrossingTag;
        zone.layer = engine::layers::IgnoreRaycast;
        zone.transform().localPosition = {0.0f, 1.5f, 3.5f};
        auto& box = zone.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2.5f, 3.0f, 8.6f};
        signal = &zone.addComponent<traffic::ES_H_traffcsystem>();
        nodes = path({{0, 0, -5}, {0, 0, 10}, {0, 0, 22}});
    }
};

TEST(Pedestrian, ACrossingHoldsWalkersAtTheKerbLetsThemOverAndTheyWalkOn) {
    Crossing s;
    // 8 s of waiting left, then the 2 s walk phase.
    s.signal->counter = s.signal->stoplenght - 8.0f;
    traffic::ESSpawnHuman& pool = s.pool();
    ESPedestrainCtrl& p = s.placed(pool, *s.nodes[0]);
    s.road.run(7.0);
    ASSERT_TRUE(s.signal->wait);
    const Vec3 waiting = p.transform().position();
    EXPECT_LT(waiting.z, 0.0f) << "waits on the pavement, not on the road";
    EXPECT_GT(waiting.z, -2.0f) << "waits at the kerb";
    EXPECT_LT(speedOf(p), 0.05f);
    EXPECT_EQ(p.HTF.get(), s.signal);

    // Over on the walk phase, and on along the far pavement to the path's end, with no stop
    // on the road when the signal turns back to wait, nor after leaving the crossing.
    int stoodOnRoad = 0, stoodAfter = 0;
    bool left = false, signalKept = false;
    float reached = 0.0f;
    for (int f = 0; f < 30 * 60 && reached < 21.5f; ++f) {
        s.road.frames(1);
        const float z = p.transform().position().z;
        const bool still = speedOf(p) < 0.1f;
        if (!s.signal->wait || z > 0.0f) {
            if (z > 0.0f && z < 7.0f && still) ++stoodOnRoad;
            if (z > 8.5f && z < 21.5f && still) ++stoodAfter;
        }
        if (!left && z > 9.0f) signalKept = p.HTF.get() != nullptr;
        left = left || z > 9.0f;
        reached = std::max(reached, z);
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(stoodOnRoad, 0) << "frames standing on the road";
    EXPECT_EQ(stoodAfter, 0) << "frames standing after the crossing";
    EXPECT_GT(reached, 21.5f) << "walked on to the end of its path";
    EXPECT_FALSE(signalKept) << "left the signal behind with the crossing";
}

// Traffic on the road under the crossing, coming from the west: it stops short of the
// crossing while people walk over and drives on once they are across.
TEST(Pedestrian, TrafficWaitsAtACrossingWhilePeopleWalkOver) {
    Crossing s;
    engine::Object& block = s.scene.createObject("Crossing Obstacle", s.signal->object().parent());
    block.tag = traffic::ObstacleTag;
    block.layer = traffic::layers::Obstacle;
    block.transform().localPosition = {0.0f, 1.0f, 3.5f};
    auto& box = block.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {2.5f, 2.0f, 7.0f};
    block.setActive(false);
    s.signal->Obstacle = block;
    // An eastbound lane through the crossing (x = 0) at z = 1.75.
    engine::Object& route = s.scene.createObject("Route");
    std::vector<traffic::ESNodeManager*> lane;
    for (int i = 0; i < 8; ++i) {
        engine::Object& o = s.scene.createObject("Node", &route);
        o.tag = traffic::NodesTag;
        o.layer = engine::layers::IgnoreRaycast;
        o.transform().localPosition = {-80.0f + 20.0f * float(i), 0.0f, 1.75f};
        lane.push_back(&o.addComponent<traffic::ESNodeManager>());
    }
    for (size_t i = 0; i + 1 < lane.size(); ++i) lane[i]->NextNode = lane[i + 1];
    s.signal->counter = s.signal->stoplenght - 6.0f;
    traffic::ESSpawnHuman& pool = s.pool();
    ESPedestrainCtrl& p = s.placed(pool, *s.nodes[0]);
    traffic::ESVehicleAI& car = s.road.trafficCar(0, {-75.0f, 0.5f, 1.75f}, lane[1]);
    car.transform().setRotation(engine::math::fromEuler({0.0f, 90.0f, 0.0f}));
    bool stoppedShort = false, passed = false, walkedOver = false;
    for (int f = 0; f < 40 * 60 && !passed; ++f) {
        s.road.frames(1);
        const float x = car.transform().position().x;
        const float z = p.transform().position().z;
        walkedOver = walkedOver || z > 8.0f;
        if (z > 0.5f && z < 6.5f && traffictest::speedOf(car) < 1.0f && x < -3.0f && x > -15.0f) stoppedShort = true;
        passed = x > 10.0f;
        ASSERT_FALSE(p.Terminated) << "knocked down on the crossing at frame " << f;
    }
    EXPECT_TRUE(walkedOver);
    EXPECT_TRUE(stoppedShort) << "the car waited short of the crossing while the pedestrian was on it";
    EXPECT_TRUE(passed) << "and drove on once the crossing was clear";
}

// The player's car at 40 km/h straight at a pedestrian standing in its lane.
struct CarAtPedestrian : PedestrianScene {
    traffic::ESSpawnHuman* spawner = nullptr;
    ESPedestrainCtrl* p = nullptr;
    void setUp(float halfWidth, bool wall) {
        walk(-halfWidth, 10.0f, halfWidth, 30.0f);
        buildMesh();
        if (wall) {
            engine::Object& w = scene.createObject("Wall");
            w.transform().localPosition = {halfWidth + 0.3f, 1.5f, 20.0f};
            w.addComponent<engine::BoxCollider>().size = {0.6f, 3.0f, 20.0f};
        }
        const auto nodes = path({{0, 0, 20}});
        spawner = &pool();
        car({0.0f, 0.4f, -25.0f}, 40.0f / 3.6f);
        p = &placed(*spawner, *nodes[0]);
        p->StopUpdateTarget = true;  // standing there
    }
};

TEST(Pedestrian, ACarComingFastSendsAPedestrianRunningAsideWhereThereIsRoom) {
    CarAtPedestrian s;
    s.setUp(12.0f, false);
    bool ran = false;
    float fastest = 0.0f;
    for (int f = 0; f < 6 * 60; ++f) {
        s.road.frames(1);
        ran = ran || (s.p->anim && s.p->anim->getBool("Run"));
        fastest = std::max(fastest, speedOf(*s.p));
    }
    EXPECT_TRUE(ran) << "the run animation played";
    EXPECT_GT(fastest, 5.0f);
    EXPECT_FALSE(s.p->Terminated) << "got out of the way";
    EXPECT_GT(std::abs(s.p->transform().position().x), 1.5f) << "stands clear of the car's line";
}

TEST(Pedestrian, ACarHittingAPedestrianAgainstAWallKillsItAndThePoolGetsItBack) {
    CarAtPedestrian s;
    s.setUp(1.0f, true);
    int f = 0;
    for (; f < 6 * 60 && !s.p->Terminated; ++f) s.road.frames(1);
    ASSERT_TRUE(s.p->Terminated) << "no room to run: the car knocks it down";
    const Vec3 fell = s.p->transform().position();
    s.road.run(2.0);
    ASSERT_TRUE(s.p->model);
    EXPECT_GT(std::abs(engine::math::toEuler(s.p->model->transform().localRotation).z - 180.0f), 60.0f)
        << "lies on the ground";
    EXPECT_FALSE(s.p->anim->enabled()) << "the pose is frozen";
    s.road.run(7.5);
    EXPECT_TRUE(s.p->object().activeSelf()) << "the body lies there ten seconds";
    EXPECT_LT(glm::length(s.p->transform().position() - fell), 0.5f);
    s.road.run(1.0);
    EXPECT_FALSE(s.p->object().activeSelf()) << "then it is gone";
    EXPECT_FALSE(s.p->Terminated);
    ASSERT_EQ(s.spawner->InActiveSpawnedHumans.size(), 1u);
    EXPECT_EQ(s.spawner->InActiveSpawnedHumans[0], s.p) << "back in the pool";
    EXPECT_TRUE(s.p->anim->enabled());
}

TEST(Pedestrian, AStoppedCarTouchingAPedestrianHurtsNoOne) {
    CarAtPedestrian s;
    s.setUp(12.0f, false);
    engine::Object* car = s.scene.findWithTag(traffic::PlayerTag);
    car->getComponent<HoldSpeed>()->speed = 0.0f;
    car->getComponent<engine::RigidBody>()->setPosition({0.0f, 0.4f, 18.5f});
    s.road.run(2.0);
    EXPECT_FALSE(s.p->Terminated);
}

// Traffic does not brake for people, so a traffic car driving its lane through someone
// standing in it knocks them down, the player's car far away.
TEST(Pedestrian, ATrafficCarDrivingThroughAPedestrianKillsIt) {
    PedestrianScene s;
    s.walk(-3.0f, 30.0f, 3.0f, 50.0f);
    s.buildMesh();
    s.road.playerMarker({60.0f, 0.0f, 0.0f});
    const auto lane = s.road.lane(0.0f, -20.0f, 6);
    const auto nodes = s.path({{0, 0, 40}});
    traffic::ESSpawnHuman& pool = s.pool();
    s.road.trafficCar(0, {0.0f, 0.5f, -20.0f}, lane[1]);
    ESPedestrainCtrl& p = s.placed(pool, *nodes[0]);
    p.StopUpdateTarget = true;
    bool died = false;
    for (int f = 0; f < 20 * 60 && !died; ++f) {
        s.road.frames(1);
        died = p.Terminated;
    }
    EXPECT_TRUE(died);
}

// A group of three round a focus point on a square, the player beside them.
struct ChatGroup : PedestrianScene {
    traffic::ESChatManager* group = nullptr;
    engine::Object* player = nullptr;
    ChatGroup() {
        walk(-20.0f, -20.0f, 20.0f, 20.0f);
        buildMesh();
        player = &road.playerMarker({6.0f, 0.0f, 0.0f});
        engine::Object& g = scene.createObject("ChatGroup");
        group = &g.addComponent<traffic::ESChatManager>();
        group->FocusNode = g;
        group->humans = scenes::pedestrianTemplates();
        for (const Vec3& at : {Vec3(-1.3f, 0, 0), Vec3(1.3f, 0, 0), Vec3(0, 0, 1.3f)}) {
            engine::Object& place = scene.createObject("Place", &g);
            place.transform().localPosition = at;
            group->SpawnPoints.emplace_back(&place.addComponent<traffic::ESChatSpawnPoint>());
        }
    }
};

TEST(Pedestrian, AChatGroupFacesItsFocusAndBringsAKilledMemberBackOnlyWhenThePlayerIsFar) {
    ChatGroup s;
    s.road.run(3.0);
    ASSERT_EQ(s.group->ListSpawnedHumans.size(), 3u);
    for (auto& h : s.group->ListSpawnedHumans) {
        Vec3 toFocus = -h->transform().position();
        toFocus.y = 0.0f;
        EXPECT_GT(glm::dot(glm::normalize(toFocus), h->transform().forward()), 0.95f);
        EXPECT_LT(speedOf(*h), 0.05f) << "stands chatting";
    }
    ESPedestrainCtrl& victim = *s.group->ListSpawnedHumans[0];
    victim.Terminated = true;
    s.road.run(11.0);
    ASSERT_FALSE(victim.object().activeSelf());
    // 15 m off is well inside sight: no one comes back in plain view.
    s.player->transform().setPosition({15.0f, 0.0f, 0.0f});
    s.road.run(5.0);
    EXPECT_FALSE(victim.object().activeSelf()) << "replaced while the player is near";
    s.player->transform().setPosition({120.0f, 0.0f, 0.0f});
    s.road.run(1.0);
    ASSERT_TRUE(victim.object().activeSelf());
    EXPECT_LT(glm::length(victim.transform().position() - Vec3(-1.3f, 0, 0)), 0.3f) << "back in its place";
    EXPECT_TRUE(victim.StopUpdateTarget);
}

}  // namespace
