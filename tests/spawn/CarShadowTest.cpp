// The shadow of a real catalogue car: off the car's hierarchy, on the ground under the car
// (on every map and slope) and turned with its heading only, also while the car is in the
// air or tilted.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "maps/MapTestSupport.h"
#include "scenes/maps/MapWorld.h"
#include "vehicle/CarShadow.h"
#include "scenes/CarTemplates.h"
#include "spawn/SpawnScene.h"

namespace {

using engine::Vec3;
using spawntest::SpawnScene;

engine::Object* shadowOf(SpawnScene& s) {
    auto shadows = s.scene().findComponents<vehicle::CarShadow>();
    return shadows.size() == 1 ? &shadows[0]->object() : nullptr;
}

void expectUnder(const engine::Object& shadow, const engine::Object& car) {
    const Vec3 p = shadow.transform().position(), c = car.transform().position();
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.x, c.x, 1e-4f);
    EXPECT_NEAR(p.z, c.z, 1e-4f);
    // Flat on the ground, pointing where the car points.
    EXPECT_NEAR(glm::dot(shadow.transform().up(), Vec3(0, 1, 0)), 1.0f, 1e-5f);
    Vec3 carAhead = car.transform().forward();
    carAhead.y = 0.0f;
    EXPECT_NEAR(engine::math::angle(shadow.transform().forward(), carAhead), 0.0f, 0.1f);
}

TEST(CarShadow, StaysOnTheGroundUnderTheCarWhileItFliesAndTilts) {
    SpawnScene s;
    s.ground();
    engine::Object& car = scenes::carTemplate(6)(s.scene(), {12, 6, -30}, engine::math::fromEuler({15, 40, -10}));
    engine::Object* shadow = shadowOf(s);
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(shadow->isChildOf(&car));
    auto* body = car.getComponent<engine::RigidBody>();
    s.frames(1);
    EXPECT_EQ(shadow->parent(), nullptr);
    body->setVelocity({8, 4, 3});
    body->setAngularVelocity({0.5f, 1.0f, 0.3f});
    for (int i = 0; i < 40; ++i) {
        s.frames(1);
        SCOPED_TRACE(i);
        ASSERT_GT(car.transform().position().y, 1.0f);  // still in the air
        expectUnder(*shadow, car);
    }
    // Landed and driven away: the shadow keeps following.
    s.run(3.0);
    body->setVelocity(car.transform().forward() * 10.0f);
    s.frames(20);
    expectUnder(*shadow, car);
}

// The ground under a point as the world's static colliders have it (cars stepped through).
bool groundUnder(const engine::Scene& scene, Vec3 at, engine::RaycastHit& out) {
    const auto* world = scene.findSystem<engine::PhysicsWorld>();
    if (!world) return false;
    at.y += 50.0f;
    for (int i = 0; i < 6; ++i) {
        if (!world->raycast(at, {0, -1, 0}, 200.0f, out)) return false;
        if (!out.rigidbody) return true;
        at.y = out.point.y - 0.01f;
    }
    return false;
}

// MOUNTAIN CITY's town lies at 10 m and its mountain road climbs to 30 m: the shadow lies on
// the ground there, along the slope where the road climbs.
TEST(CarShadow, LiesOnTheGroundAcrossMountainCity) {
    SpawnScene s;
    maps::buildMapWorld(s.scene(), maptest::shippedMap());
    s.activate();
    s.frames(1);
    struct Place {
        const char* what;
        float x, z, yaw;
        bool slope;
    };
    for (const Place& at : {Place{"the avenue", -80.0f, 0.0f, 90.0f, false},
                            Place{"the mountain road climbing west", -128.0f, 306.0f, -90.0f, true},
                            Place{"the mountain road near the top", 155.0f, 306.0f, 90.0f, true}}) {
        SCOPED_TRACE(at.what);
        engine::RaycastHit road;
        ASSERT_TRUE(groundUnder(s.scene(), {at.x, 0.0f, at.z}, road));
        if (at.slope) EXPECT_LT(road.normal.y, 0.999f) << "a real slope";
        engine::Object& car = scenes::carTemplate(0)(s.scene(), road.point + Vec3(0, 0.3f, 0),
                                                    engine::math::fromEuler({0, at.yaw, 0}));
        s.frames(30);
        engine::Object* shadow = shadowOf(s);
        ASSERT_NE(shadow, nullptr);
        const Vec3 c = car.transform().position();
        engine::RaycastHit under;
        ASSERT_TRUE(groundUnder(s.scene(), c, under));
        const Vec3 p = shadow->transform().position();
        EXPECT_NEAR(p.y, under.point.y, 0.2f) << "ground at " << under.point.y;
        EXPECT_NEAR(p.x, c.x, 1e-3f);
        EXPECT_NEAR(p.z, c.z, 1e-3f);
        // Lying along the ground, not buried in the slope on one side.
        EXPECT_GT(glm::dot(shadow->transform().up(), under.normal), 0.999f);
        car.destroy();
        s.frames(2);
    }
}

TEST(CarShadow, GoesWithItsCar) {
    SpawnScene s;
    s.ground();
    engine::Object& car = scenes::carTemplate(0)(s.scene(), {0, 0.3f, 0}, {1, 0, 0, 0});
    s.frames(2);
    ASSERT_NE(shadowOf(s), nullptr);
    car.destroy();
    s.frames(2);
    EXPECT_EQ(shadowOf(s), nullptr);
}

TEST(CarShadow, FindsThePlayerCarByItsTag) {
    SpawnScene s;
    engine::Object& player = s.marker("someone's car", {4, 2, 9}, {0, 120, 0});
    player.tag = "Player";
    engine::Object& holder = s.scene().createObject("holder");
    engine::Object& shadow = holder.createChild("Shadow");
    shadow.addComponent<vehicle::CarShadow>();
    s.frames(1);
    EXPECT_EQ(shadow.parent(), nullptr);
    expectUnder(shadow, player);
}

}  // namespace
