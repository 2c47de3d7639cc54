// Bought tyre and brake stages become forward tyre stiffness on a real car of the
// catalogue: one value while the brake pedal is held, one otherwise.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"
#include "scenes/CarTemplates.h"
#include "vehicle/WheelUpgrades.h"
#include "spawn/SpawnScene.h"

namespace {

using spawntest::SpawnScene;

// One row of the table: the stages put in the store and the forward stiffness expected with the
// brake pedal held and released.
struct Stages {
    int brakeStage, gripStage;  // -1: never bought (key missing)
    float braking, driving;
};

// Checks all four wheels. Sideways stiffness is passed in as the value read before any frame, so a
// change that spills over from forward to sideways grip fails here.
void expectForwardStiffness(const vehicle::CarController& cc, float expected, float sideways) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::WheelCollider* w = cc.m_WheelColliders[size_t(i)].get();
        // This leaves only the helper, not the calling test; the trace above names the wheel.
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->forwardFriction.stiffness, expected, 1e-5f);
        EXPECT_FLOAT_EQ(w->sidewaysFriction.stiffness, sideways);
    }
}

TEST(WheelUpgrades, StagesOfTheDrivenCarSetBrakingAndDrivingStiffness) {
    // The brake stage alone decides the braking value (1.1, 1.35, 1.65, 2.0 for stages 0 to 3) and
    // the grip stage alone the driving value (1.1, 1.3, 1.45, 1.7). Rows with unequal stages, such
    // as {3, 0}, would catch the two being swapped.
    const Stages cases[] = {
        {-1, -1, 1.1f, 1.1f},  // nothing bought
        {0, 0, 1.1f, 1.1f},    {1, 1, 1.35f, 1.3f},  {2, 3, 1.65f, 1.7f},
        {3, 0, 2.0f, 1.1f},    {0, 2, 1.1f, 1.45f},
    };
    constexpr int Driven = 4, Other = 2;
    for (const Stages& c : cases) {
        SCOPED_TRACE(testing::Message() << "brake " << c.brakeStage << ", grip " << c.gripStage);
        // A new scene and store for each row, so a key left out for -1 is really missing and not
        // left over from the row before.
        SpawnScene s;
        s.ground();
        s.store().setInt(keys::Car, Driven);
        if (c.brakeStage >= 0) s.store().setInt(keys::brakeUpgrade(Driven), c.brakeStage);
        if (c.gripStage >= 0) s.store().setInt(keys::gripUpgrade(Driven), c.gripStage);
        // Another car's tuning must not leak into this one.
        s.store().setInt(keys::brakeUpgrade(Other), 3);
        s.store().setInt(keys::gripUpgrade(Other), 3);
        engine::Object& car = scenes::carTemplate(Driven)(s.scene(), {0, 0.3f, 0}, {1, 0, 0, 0});
        const auto& cc = *car.getComponent<vehicle::CarController>();
        const float sideways = cc.m_WheelColliders[0]->sidewaysFriction.stiffness;

        s.store().setInt(keys::Brk, 1);
        // The first call also activates the scene, so the car starts its life with the pedal
        // already down.
        s.frames(2);
        expectForwardStiffness(cc, c.braking, sideways);
        s.store().setInt(keys::Brk, 0);
        s.frames(1);
        expectForwardStiffness(cc, c.driving, sideways);
        // Pressing again shows that the switch works in both directions and not just once.
        s.store().setInt(keys::Brk, 1);
        s.frames(1);
        expectForwardStiffness(cc, c.braking, sideways);
    }
}

TEST(WheelUpgrades, TuningBoughtDuringTheDriveWaitsForTheNextCar) {
    SpawnScene s;
    s.ground();
    engine::Object& car = scenes::carTemplate(0)(s.scene(), {0, 0.3f, 0}, {1, 0, 0, 0});
    // Lets the car come alive with an empty tuning store before the stages are written.
    s.frames(2);
    s.store().setInt(keys::gripUpgrade(0), 3);
    s.store().setInt(keys::brakeUpgrade(0), 3);
    s.frames(2);
    const auto& tyres = *car.getComponent<vehicle::WheelUpgrades>();
    // Stage 3 would give 1.7 for grip and 2.0 for brake, so 1.1 shows that the running car kept
    // its first values.
    EXPECT_FLOAT_EQ(tyres.grip, 1.1f);
    EXPECT_FLOAT_EQ(tyres.brake, 1.1f);
    EXPECT_NEAR(car.getComponent<vehicle::CarController>()->m_WheelColliders[3]->forwardFriction.stiffness, 1.1f, 1e-5f);
}

TEST(WheelUpgrades, AStageThatDoesNotExistKeepsTheDefaultAndIsLogged) {
    SpawnScene s;
    s.ground();
    s.store().setInt(keys::Car, 1);
    s.store().setInt(keys::brakeUpgrade(1), 7);
    s.store().setInt(keys::gripUpgrade(1), -2);
    // The capture has to exist before the car is built and run, or messages from either step would
    // be missed. The stages lie on both sides of the known 0 to 3.
    engine::log::Capture log;
    engine::Object& car = scenes::carTemplate(1)(s.scene(), {0, 0.3f, 0}, {1, 0, 0, 0});
    s.frames(2);
    const auto& tyres = *car.getComponent<vehicle::WheelUpgrades>();
    EXPECT_FLOAT_EQ(tyres.brake, 1.1f);
    EXPECT_FLOAT_EQ(tyres.grip, 1.1f);
    EXPECT_TRUE(log.contains("brake stage 7", "tuning"));
    EXPECT_TRUE(log.contains("grip stage -2", "tuning"));
}

}  // namespace
