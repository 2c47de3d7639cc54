// The GPS map rig, its arrows and markers, the in-car screen switch and the compass, in a
// headless driving scene with the real store and physics.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dashboard/Compass.h"
#include "dashboard/GPS.h"
#include "dashboard/GpsMap.h"
#include "dashboard/InCarGPS.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderTexture.h"
#include "spawn/SpawnScene.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/InCarScreen.h"
#include "scenes/models/InstrumentCluster.h"
#include "state/Keys.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarData.h"

namespace {

using dashboard::GPS;
using engine::Vec3;

constexpr float Eps = 1e-3f;

void expectNear(const Vec3& a, const Vec3& b, float eps = Eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Vec3 headingVector(float degrees) { return engine::math::fromEuler({0.0f, degrees, 0.0f}) * Vec3(0, 0, 1); }

class GpsTest : public ::testing::Test {
protected:
    // A player stand-in at a pose, and the GPS map as a driving scene builds it.
    engine::Object& player(const Vec3& at, float heading) {
        engine::Object& p = world.scene().createObject("Car");
        p.tag = "Player";
        p.transform().setPosition(at);
        p.transform().setEulerAngles({0.0f, heading, 0.0f});
        return p;
    }
    GPS& map(const dashboard::GpsMapOptions& options = {}) {
        gps = &dashboard::buildGpsMap(world.scene(), options);
        return *gps;
    }
    engine::Camera& mapCamera() { return *gps->object().getComponentInChildren<engine::Camera>(true); }
    // Where a world point shows on the map image: x, y in 0..1, y up.
    engine::Vec3 onMap(const Vec3& world) {
        auto tex = gps->texture();
        return mapCamera().worldToViewportPoint(world, float(tex->width()) / float(tex->height()));
    }

    spawntest::SpawnScene world;
    GPS* gps = nullptr;
};

TEST_F(GpsTest, IdleForHalfASecondThenFindsThePlayerAndSelectsDrive) {
    player({30.0f, 2.0f, -40.0f}, 0.0f);
    GPS& g = map();
    world.activate();
    world.run(0.45);
    EXPECT_EQ(g.FoundPlayer, 0);
    EXPECT_FALSE(world.store().hasKey(keys::Drive));
    expectNear(g.transform().position(), Vec3(0.0f));

    world.run(0.1);
    EXPECT_EQ(g.FoundPlayer, 1);
    EXPECT_EQ(world.store().getInt(keys::Drive), 1);
    ASSERT_TRUE(g.Player);
    expectNear(g.transform().position(), {30.0f, 252.0f, -40.0f});
    expectNear(g.Arrow->transform().position(), {30.0f, 27.0f, -40.0f});
}

// Heading-up: whichever way the car points, ahead of the car is up on the map and the
// player's arrow points up; the markers stay upright towards the camera.
TEST_F(GpsTest, MapArrowAndMarkersTurnWithTheCar) {
    engine::Object& car = player({5.0f, 0.5f, 8.0f}, 0.0f);
    engine::Object& poi = world.scene().createObject("Fuel marker");
    poi.transform().setPosition({40.0f, 1.0f, 40.0f});
    GPS& g = map();
    g.markers = true;
    g.marker.emplace_back(poi);
    world.activate();
    world.run(0.6);

    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f, 33.0f, -120.0f}) {
        SCOPED_TRACE(heading);
        car.transform().setEulerAngles({0.0f, heading, 0.0f});
        world.frames(1);
        const Vec3 ahead = headingVector(heading);
        const Vec3 at = car.transform().position();

        // The rig turns about the vertical only.
        expectNear(g.transform().forward(), ahead);
        expectNear(g.transform().up(), {0, 1, 0});
        // The camera looks straight down with the top of the image ahead of the car.
        expectNear(mapCamera().transform().forward(), {0, -1, 0});
        const Vec3 centre = onMap(at);
        EXPECT_NEAR(centre.x, 0.5f, Eps);
        EXPECT_NEAR(centre.y, 0.5f, Eps);
        const Vec3 front = onMap(at + ahead * 20.0f);
        EXPECT_NEAR(front.x, 0.5f, Eps);
        EXPECT_GT(front.y, 0.6f);
        const Vec3 rightSide = onMap(at + car.transform().right() * 20.0f);
        EXPECT_GT(rightSide.x, 0.6f);  // not mirrored
        EXPECT_NEAR(rightSide.y, 0.5f, Eps);

        // The arrow lies flat and its tip (local +y) points ahead, i.e. up on the map.
        const engine::Transform& arrow = g.Arrow->transform();
        expectNear(arrow.up(), ahead);
        expectNear(arrow.forward(), {0, -1, 0});
        const Vec3 tip = onMap(arrow.transformPoint({0.0f, 4.0f, 0.0f}));
        EXPECT_NEAR(tip.x, 0.5f, Eps);
        EXPECT_GT(tip.y, 0.5f);

        // Markers: level from side to side on the map, their top leaning ahead (up on the map).
        const engine::Transform& m = poi.transform();
        EXPECT_NEAR(m.right().y, 0.0f, Eps);
        expectNear(m.right(), car.transform().right());
        EXPECT_NEAR(glm::dot(m.up(), ahead), std::sin(glm::radians(50.0f)), Eps);
        EXPECT_GT(m.up().y, 0.0f);
        EXPECT_NEAR(m.eulerAngles().x, 50.0f, 0.01f);
    }
}

TEST_F(GpsTest, RigFollowsADrivingCar) {
    world.ground();
    auto cars = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath());
    ASSERT_TRUE(cars);
    vehicle::CarBuildOptions options;
    options.player = true;
    options.position = {0.0f, 0.6f, 0.0f};
    options.rotation = engine::math::fromEuler({0.0f, 90.0f, 0.0f});
    engine::Object& car = vehicle::buildCar(world.scene(), cars->cars[0], 0, options);
    GPS& g = map();
    world.activate();
    world.run(0.6);
    ASSERT_EQ(g.Player.get(), &car);
    auto* body = car.getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    body->setVelocity(headingVector(90.0f) * 15.0f);
    for (int i = 0; i < 60; ++i) {
        world.frames(1);
        const Vec3 c = car.transform().position();
        expectNear(g.transform().position(), c + Vec3(0.0f, GPS::RigHeight, 0.0f));
        EXPECT_NEAR(GPS::headingOf(g.object()), GPS::headingOf(car), 0.01f);
    }
    EXPECT_GT(car.transform().position().x, 8.0f);  // it really drove east
}

TEST_F(GpsTest, OpponentArrowFollowsTheOpponent) {
    player({0.0f, 0.5f, 0.0f}, 0.0f);
    engine::Object& rival = world.scene().createObject("Rival");
    rival.tag = "DragCar";
    rival.transform().setPosition({3.5f, 0.5f, 10.0f});
    rival.transform().setEulerAngles({0.0f, 45.0f, 0.0f});
    dashboard::GpsMapOptions options;
    options.opponentToo = true;
    GPS& g = map(options);
    world.activate();
    world.run(0.6);
    ASSERT_TRUE(g.opponentToo);
    ASSERT_EQ(g.Opponent.get(), &rival);
    EXPECT_TRUE(g.opponentArrow->activeSelf());
    expectNear(g.opponentArrow->transform().position(), {3.5f, 3.0f, 10.0f});
    expectNear(g.opponentArrow->transform().up(), headingVector(45.0f));

    rival.transform().setPosition({3.5f, 0.5f, 60.0f});
    world.frames(1);
    expectNear(g.opponentArrow->transform().position(), {3.5f, 3.0f, 60.0f});
}

TEST_F(GpsTest, MissingOpponentHidesItsArrowForGood) {
    player({0.0f, 0.5f, 0.0f}, 0.0f);
    dashboard::GpsMapOptions options;
    options.opponentToo = true;
    GPS& g = map(options);
    world.activate();
    world.run(0.6);
    EXPECT_FALSE(g.opponentToo);
    EXPECT_FALSE(g.opponentArrow->activeSelf());

    // An opponent turning up later is not looked for again.
    engine::Object& late = world.scene().createObject("Late rival");
    late.tag = "DragCar";
    world.run(1.0);
    EXPECT_FALSE(g.Opponent);
    EXPECT_FALSE(g.opponentArrow->activeSelf());
}

TEST_F(GpsTest, NoPlayerOrAPlayerThatGoesLeavesTheMapIdle) {
    GPS& g = map();
    world.activate();
    world.run(0.6);
    EXPECT_EQ(g.FoundPlayer, 1);
    EXPECT_FALSE(g.Player);
    expectNear(g.transform().position(), Vec3(0.0f));

    GpsTest::player({0.0f, 0.0f, 0.0f}, 0.0f);  // too late: the look-up has run
    world.run(0.2);
    expectNear(g.transform().position(), Vec3(0.0f));
}

TEST_F(GpsTest, ArrowsShowOnTheMapOnly) {
    player({0.0f, 0.5f, 0.0f}, 0.0f);
    engine::Object& chase = world.scene().createObject("Main Camera");
    auto& chaseCam = chase.addComponent<engine::Camera>();
    GPS& g = map();
    world.activate();
    world.run(0.6);
    const uint32_t bit = 1u << unsigned(dashboard::GpsLayer);
    EXPECT_EQ(g.Arrow->layer, dashboard::GpsLayer);
    EXPECT_EQ(chaseCam.cullingMask & bit, 0u);
    EXPECT_EQ(chaseCam.cullingMask | bit, 0xFFFFFFFFu);  // everything else still drawn
    EXPECT_NE(mapCamera().cullingMask & bit, 0u);
    ASSERT_TRUE(g.texture());
    EXPECT_EQ(mapCamera().targetTexture, g.texture());
    EXPECT_EQ(mapCamera().projection, engine::Camera::Projection::Orthographic);
}

// The arrow lies over the player's car, so the map leaves the car out (every part under it)
// once it has found the player; other objects stay on the map.
TEST_F(GpsTest, TheMapLeavesOutThePlayersCarOnceFound) {
    engine::Object& car = player({0.0f, 0.5f, 0.0f}, 0.0f);
    engine::Object& part = car.createChild("Model").createChild("Hull");
    engine::Object& other = world.scene().createObject("Parked car");
    GPS& g = map();
    world.activate();
    EXPECT_FALSE(mapCamera().hides(part)) << "nothing is left out before the player is found";
    world.run(0.6);
    ASSERT_EQ(g.FoundPlayer, 1);
    EXPECT_TRUE(mapCamera().hides(car));
    EXPECT_TRUE(mapCamera().hides(part));
    EXPECT_FALSE(mapCamera().hides(other));
    EXPECT_FALSE(mapCamera().hides(*g.Arrow));
}

TEST_F(GpsTest, InCarScreenShowsTheRearViewWhileInReverse) {
    engine::Object& screen = world.scene().createObject("In-car screen");
    auto& renderer = screen.addComponent<engine::MeshRenderer>(engine::shapes::quad(0.2f, 0.12f));
    auto& inCar = screen.addComponent<dashboard::InCarGPS>();
    inCar.gps[0] = engine::Material::opaque({0.1f, 0.8f, 0.2f, 1.0f});
    inCar.gps[1] = engine::Material::opaque({0.9f, 0.1f, 0.6f, 1.0f});
    inCar.gpsImage = renderer;
    world.activate();
    world.frames(1);
    EXPECT_EQ(renderer.material().colour, inCar.gps[0].colour);

    for (int round = 0; round < 2; ++round) {
        world.store().setInt(keys::ReverseL, 1);
        world.frames(1);  // at once, on the next frame
        EXPECT_EQ(inCar.shown(), 1);
        EXPECT_EQ(renderer.material().colour, inCar.gps[1].colour);
        world.store().setInt(keys::ReverseL, 0);
        world.frames(1);
        EXPECT_EQ(renderer.material().colour, inCar.gps[0].colour);
    }
    world.store().deleteKey(keys::ReverseL);  // a reset key reads as not in reverse
    world.frames(1);
    EXPECT_EQ(inCar.shown(), 0);
}

// The screen built into a real car model: beside the cluster, turned to the driver, and
// sampling the map image or, in reverse, the rear-view image.
TEST_F(GpsTest, CarsScreenSwapsFromTheMapToTheRearViewInReverse) {
    engine::Object& car = player({0.0f, 0.5f, 0.0f}, 0.0f);
    scenes::CarModelBuilder(vehicle::CarSpec{}, 0).build(car);
    ASSERT_NE(scenes::addInstrumentCluster(car, 0), nullptr);
    GPS& g = map();
    auto rear = std::make_shared<engine::RenderTexture>(384, 216);
    dashboard::InCarGPS* inCar = scenes::addInCarScreen(car, g.texture(), rear);
    ASSERT_NE(inCar, nullptr);
    ASSERT_TRUE(inCar->gpsImage);
    engine::MeshRenderer& screen = *inCar->gpsImage;

    const engine::Object& model = *car.findChild(scenes::carpart::Model);
    const engine::Transform& cluster = model.findChild("Instrument Cluster")->transform();
    const engine::Transform& wheel = model.findChild(scenes::carpart::SteeringWheel)->transform();
    const Vec3 at = screen.transform().position();
    // On the cluster's hood, straight ahead of the driver, where no on-screen control sits.
    EXPECT_NEAR(at.x, cluster.position().x, 0.05f);
    EXPECT_GT(at.y, cluster.position().y + 0.1f);
    EXPECT_LT(at.y, cluster.position().y + 0.25f);
    // Its face (the quad's -z side) looks back to the driver behind the wheel.
    const Vec3 face = -screen.transform().forward();
    const Vec3 toDriver = glm::normalize(wheel.position() + Vec3(0.0f, 0.2f, -0.5f) - at);
    EXPECT_LT(face.z, -0.8f);
    EXPECT_GT(glm::dot(face, toDriver), 0.9f);

    world.activate();
    world.frames(1);
    EXPECT_EQ(screen.material().renderTexture, g.texture());
    world.store().setInt(keys::ReverseL, 1);
    world.frames(1);
    EXPECT_EQ(inCar->shown(), 1);
    EXPECT_EQ(screen.material().renderTexture, rear);
    world.store().setInt(keys::ReverseL, 0);
    world.frames(1);
    EXPECT_EQ(screen.material().renderTexture, g.texture());
}

TEST_F(GpsTest, ScreenNeedsABuiltCarAndShowsDarkWithoutAnImage) {
    engine::Object& bare = world.scene().createObject("Bare");
    EXPECT_EQ(scenes::addInCarScreen(bare, nullptr, nullptr), nullptr);

    engine::Object& car = player({0.0f, 0.5f, 0.0f}, 0.0f);
    scenes::CarModelBuilder(vehicle::CarSpec{}, 3).build(car);  // no cluster: placed from the wheel
    dashboard::InCarGPS* inCar = scenes::addInCarScreen(car, map().texture(), nullptr);
    ASSERT_NE(inCar, nullptr);
    EXPECT_FALSE(inCar->gps[1].renderTexture);
    EXPECT_LT(inCar->gps[1].colour.r, 0.1f);
    world.activate();
    world.store().setInt(keys::ReverseL, 1);
    world.frames(1);
    EXPECT_FALSE(inCar->gpsImage->material().renderTexture);
}

TEST_F(GpsTest, CompassDialTurnsInItsPlaneWithTheHeading) {
    engine::Object& car = player({0.0f, 0.5f, 0.0f}, 0.0f);
    engine::Object& dial = world.scene().createObject("Compass");
    auto& compass = dial.addComponent<dashboard::Compass>();
    compass.dir = {20.0f, 10.0f, 0.0f};
    world.activate();
    for (float heading : {0.0f, 90.0f, 200.0f, 359.0f}) {
        SCOPED_TRACE(heading);
        car.transform().setEulerAngles({0.0f, heading, 0.0f});
        world.frames(1);
        EXPECT_NEAR(compass.dir.z, heading, 0.01f);
        EXPECT_FLOAT_EQ(compass.dir.x, 20.0f);
        EXPECT_FLOAT_EQ(compass.dir.y, 10.0f);
        const engine::Quat want = engine::math::fromEuler({20.0f, 10.0f, heading});
        EXPECT_NEAR(std::abs(glm::dot(dial.transform().localRotation, want)), 1.0f, 1e-5f);
    }
}

}  // namespace
