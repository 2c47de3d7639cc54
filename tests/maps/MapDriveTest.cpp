// A real catalogue car spawned at the map's normal start drives along the avenue on the
// road colliders: it stays on the surface instead of sinking or falling through.
#include <gtest/gtest.h>

#include "maps/MapTestSupport.h"
#include "scenes/maps/MapWorld.h"
#include "spawn/SpawnScene.h"
#include "state/Keys.h"
#include "vehicle/CarSpawner.h"
#include "scenes/CarTemplates.h"

namespace {

using spawntest::SpawnScene;

TEST(MapDrive, CarDrivesOnTheBuiltRoads) {
    SpawnScene s;
    const maps::MapWorld world = maps::buildMapWorld(s.scene(), maptest::shippedMap());
    ASSERT_TRUE(world.startNormal);
    for (int i = 0; i < 9; ++i) s.store().setFloat(keys::carHp(i), 3000.0f);
    s.store().setInt(keys::Car, 0);
    auto& sp = s.scene().createObject("Car Spawner").addComponent<vehicle::CarSpawner>();
    sp.characterList = scenes::carTemplates();
    sp.spawnPosition = *world.startNormal;
    s.run(1.5);
    ASSERT_TRUE(sp.instan);
    engine::Object& car = *sp.instan;
    const engine::Vec3 start = car.transform().position();
    // Settled on the avenue (surface at y = 10), not in it.
    EXPECT_NEAR(start.y, 10.0f, 1.2f);
    EXPECT_GT(start.y, 9.8f);

    s.store().setInt(keys::Acc, 1);
    s.run(5.0);
    const engine::Vec3 end = car.transform().position();
    EXPECT_GT(end.x - start.x, 30.0f);        // drove east along its lane
    EXPECT_LT(std::abs(end.z - start.z), 3.0f);  // and stayed in it
    EXPECT_NEAR(end.y, start.y, 0.5f);
    EXPECT_GT(s.store().getFloat(keys::CarSpeed), 5.0f);
}

}  // namespace
