// MOUNTAIN CITY's pedestrians as the game assembles them, headless: the pool walks the
// town's paths on the walkable area, and a long run with traffic keeps every agent on the
// mesh, every pose a number and the pool its size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "scenes/MapScene.h"
#include "support/HeadlessGame.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/ESSpawnHuman.h"
#include "traffic/TrafficTags.h"

namespace {

struct PedestrianTown {
    test_support::HeadlessGame game{"pedestrian-town"};
    engine::Scene* scene = nullptr;
    traffic::ESSpawnHuman* pool = nullptr;

    PedestrianTown() {
        engine::Random::seed(5);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        EXPECT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        scene = &game.eng.scenes().setActive(std::move(s));
        pool = scene->findComponent<traffic::ESSpawnHuman>(true);
    }
    std::vector<traffic::ESPedestrainCtrl*> walking() const {
        std::vector<traffic::ESPedestrainCtrl*> out;
        for (auto& p : pool->SpawnedHumans)
            if (p && p->object().activeInHierarchy()) out.push_back(p.get());
        return out;
    }
    const engine::NavMesh& mesh() const { return *scene->system<engine::NavWorld>().mesh(); }
};

TEST(PedestrianTown, ThePoolWalksThePathsOnTheWalkableArea) {
    PedestrianTown town;
    ASSERT_NE(town.pool, nullptr);
    ASSERT_NE(town.scene->system<engine::NavWorld>().mesh(), nullptr);
    town.game.eng.runFor(20.0);
    EXPECT_EQ(town.pool->SpawnedHumans.size(), 50u);
    const auto walkers = town.walking();
    ASSERT_GE(walkers.size(), 20u);
    int moving = 0;
    for (traffic::ESPedestrainCtrl* p : walkers) {
        const engine::Vec3 at = p->transform().position();
        EXPECT_TRUE(town.mesh().contains(at, 0.1f, 0.5f)) << at.x << " " << at.y << " " << at.z;
        moving += glm::length(p->agent->velocity()) > 0.5f ? 1 : 0;
    }
    EXPECT_GE(moving, int(walkers.size()) / 2);
}

}  // namespace
