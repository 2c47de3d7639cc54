// Skid marks: a hard stop from 100 km/h leaves a dark ribbon behind each of the four wheels
// on the road, which fades and goes some seconds later.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "scenes/CarTemplates.h"
#include "spawn/SpawnScene.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelEffects.h"

namespace {

using engine::Vec3;
using spawntest::SpawnScene;

// Asks the scene anew on every call. Trails come and go while it runs, so the pointers should not
// be kept across frames.
std::vector<engine::TrailRenderer*> trails(SpawnScene& s) { return s.scene().findComponents<engine::TrailRenderer>(); }

// Follows the marks through their whole life: none while standing or rolling, one behind each
// wheel after the stop, then fading, then gone.
TEST(SkidMarks, AHardStopFrom100LeavesFadingMarksBehindAllFourWheels) {
    SpawnScene s;
    s.ground(800.0f);
    s.store().setFloat(keys::carHp(0), 2500.0f);
    engine::Object& car = scenes::carTemplate(0)(s.scene(), {0, 0.3f, -300.0f}, {1, 0, 0, 0});
    auto* controller = car.getComponent<vehicle::CarController>();
    auto* body = car.getComponent<engine::RigidBody>();
    s.run(1.0);
    EXPECT_TRUE(trails(s).empty()) << "no marks while the car stands";

    // Sets the speed directly, 100 / 3.6 = 27.8 m/s, so the test needs no run-up.
    body->setVelocity(car.transform().forward() * (100.0f / 3.6f));
    s.frames(2);
    EXPECT_TRUE(trails(s).empty()) << "no marks while the tyres roll";
    s.store().setInt(keys::Pedals, 0);
    s.store().setInt(keys::Brk, 1);  // the brake pedal fully down
    // Brakes until the stored speed is exactly 0, but for at most 600 frames, so a car that does
    // not stop fails the assert below instead of hanging the test.
    for (int i = 0; i < 60 * 10 && s.store().getFloat(keys::CarSpeed) > 0.0f; ++i) s.frames(1);
    ASSERT_EQ(s.store().getFloat(keys::CarSpeed), 0.0f);
    s.store().setInt(keys::Brk, 0);
    s.frames(5);

    const Vec3 ahead = car.transform().forward();
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        engine::WheelHit contact;
        ASSERT_TRUE(controller->m_WheelColliders[size_t(w)]->getGroundHit(contact));
        // The mark that ends at this wheel, reaching back along the way the car came.
        float longest = 0.0f;
        for (engine::TrailRenderer* t : trails(s)) {
            // The first and last points are read next, and a ribbon needs at least two points to
            // have any area.
            ASSERT_GE(t->points().size(), 2u);
            const Vec3 last = t->points().back().position;
            const Vec3 first = t->points().front().position;
            // Trails of all four wheels are in the list. One that ends more than 1 m from this
            // contact point, measured flat, belongs to another wheel and is skipped.
            if (glm::length(Vec3(last.x - contact.point.x, 0, last.z - contact.point.z)) > 1.0f) continue;
            // The vector runs from the newest point to the oldest. Below -1 along the heading
            // means that the mark starts more than 1 m behind its end.
            EXPECT_LT(glm::dot(first - last, ahead), -1.0f) << "behind the wheel";
            EXPECT_NEAR(first.y, contact.point.y, 0.05f) << "on the road";
            longest = std::max(longest, t->length());
        }
        EXPECT_GT(longest, 3.0f);
    }
    for (engine::TrailRenderer* t : trails(s)) {
        EXPECT_FALSE(t->emitting());
        // Points may lie further apart than minVertexDistance when the car covers more than that
        // in a frame, hence the factor 1.5.
        EXPECT_LE(t->length(), float(t->maxPoints) * t->minVertexDistance * 1.5f) << "capped";
        engine::MeshRenderer* ribbon = t->ribbon();
        ASSERT_NE(ribbon, nullptr);
        ASSERT_TRUE(ribbon->mesh());
        // n points make n - 1 segments of two triangles each, so 10 points give 18 triangles.
        EXPECT_EQ(ribbon->mesh()->triangleCount(), 2 * (t->points().size() - 1));
        EXPECT_GT(ribbon->material().depthOffset, 0.0f) << "drawn over the road, not in it";
        EXPECT_FLOAT_EQ(t->opacity(), 1.0f);
    }

    s.run(8.5);
    // Without this the loop would pass on an empty list and hide marks that vanished too early.
    ASSERT_FALSE(trails(s).empty());
    for (engine::TrailRenderer* t : trails(s)) {
        EXPECT_LT(t->opacity(), 0.8f) << "fading";
        EXPECT_GT(t->opacity(), 0.0f);
        // The fade shows in the ribbon's material, while the trail's own colour keeps its full
        // alpha for comparison.
        EXPECT_LT(t->ribbon()->material().colour.a, t->colour.a);
    }
    s.run(2.0);
    EXPECT_TRUE(trails(s).empty()) << "gone after their time on the road";
}

// Lays 61 positions half a metre apart, from z = 0 to z = 30. With room for 20 points, those from
// i = 41 to 60 remain, so the oldest one left is at 0.5 * 41 = 20.5.
TEST(TrailRenderer, KeepsItsMarksWhereTheyWereLaidAndDropsTheOldestPastItsCap) {
    SpawnScene s;
    engine::Object& holder = s.scene().createObject("Holder");
    engine::Object& o = holder.createChild("Trail");
    auto& trail = o.addComponent<engine::TrailRenderer>();
    trail.maxPoints = 20;
    s.activate();
    for (int i = 0; i <= 60; ++i) {
        o.transform().setPosition({0.0f, 0.0f, 0.5f * float(i)});
        s.frames(1);
    }
    ASSERT_EQ(trail.points().size(), 20u);
    EXPECT_NEAR(trail.points().back().position.z, 30.0f, 1e-4f);
    EXPECT_NEAR(trail.points().front().position.z, 20.5f, 1e-4f);
    // Moving the holder moves no mark.
    trail.stopEmitting();
    // Emission is stopped first, otherwise the jump of the holder would itself lay a new point.
    holder.transform().setPosition({50.0f, 3.0f, 0.0f});
    s.frames(2);
    const engine::Mesh& m = *trail.ribbon()->mesh();
    ASSERT_FALSE(m.vertices.empty());
    // The mesh is taken to world space through the ribbon's own transform. If the ribbon followed
    // the holder, the centre would be near x = 50 instead of 0.
    const engine::Bounds world = m.bounds().transformed(trail.ribbon()->transform().localToWorld());
    EXPECT_NEAR(world.center().x, 0.0f, 0.2f);
    EXPECT_NEAR(world.max.z, 30.0f, 0.2f);
    // The points were laid at y = 0, so the lowest edge of the ribbon sits at exactly the trail's
    // lift.
    EXPECT_NEAR(world.min.y, trail.lift, 1e-3f);
}

}  // namespace
