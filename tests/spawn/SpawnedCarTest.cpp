// A catalogue car spawned into a running map scene, driven through the key store as the
// pedals would: it accelerates, and hard braking from speed squeals and heats its discs.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/models/CarModel.h"
#include "state/Keys.h"
#include "vehicle/BrakeFade.h"
#include "vehicle/CarSpawner.h"
#include "scenes/CarTemplates.h"
#include "spawn/SpawnScene.h"

namespace {

using spawntest::SpawnScene;

TEST(SpawnedCar, DrivesOnThePedalKeysAndItsBrakesSquealAndHeat) {
    SpawnScene s;
    s.ground(2000.0f);
    // Sets the same drive figure for cars 0 to 8, so the speeds below do not hang on catalogue
    // values.
    for (int i = 0; i < 9; ++i) s.store().setFloat(keys::carHp(i), 4000.0f);
    s.store().setInt(keys::Car, 6);
    s.store().setInt(keys::Sport, 1);
    engine::Object& spawn = s.marker("Spawn", {0, 0.3f, -600}, {0, 0, 0});
    auto& sp = s.scene().createObject("Car Spawner").addComponent<vehicle::CarSpawner>();
    sp.characterList = scenes::carTemplates();
    sp.spawnPosition = spawn;
    s.run(1.0);
    // The spawner makes the car while the scene runs, so it is looked up only after the first
    // second and the test stops here if there is none.
    ASSERT_TRUE(sp.instan);
    engine::Object& car = *sp.instan;
    EXPECT_EQ(s.store().getInt(keys::Drive), 1);

    s.store().setInt(keys::Acc, 1);
    s.run(12.0);
    const float kph = s.store().getFloat(keys::CarSpeed) * 3.6f;
    ASSERT_GT(kph, 110.0f);
    // The start point is at z = -600, so this asks for more than 200 m covered along +z.
    EXPECT_GT(car.transform().position().z, -400.0f);
    EXPECT_EQ(SpawnScene::started("brakeSqueal"), 0u);

    s.store().setInt(keys::Acc, 0);
    s.store().setInt(keys::Brk, 1);
    s.run(1.0);
    // Losing 20 km/h within one second means a mean deceleration above 5.6 m/s².
    EXPECT_LT(s.store().getFloat(keys::CarSpeed) * 3.6f, kph - 20.0f);
    // Exactly one start: the squeal is not started again while the pedal stays down.
    EXPECT_EQ(SpawnScene::started("brakeSqueal"), 1u);
    EXPECT_GT(s.store().getFloat(keys::BrkFade), 0.2f);
    const auto* model = car.getComponentInChildren<scenes::CarModel>();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->brakeDiscs.size(), 4u);
    // Heat shows as a drop in the green of each disc's material.
    for (const auto& disc : model->brakeDiscs) EXPECT_LT(disc->material().colour.g, 0.7f);
}

}  // namespace
