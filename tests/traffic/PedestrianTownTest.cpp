// MOUNTAIN CITY's pedestrians as the game assembles them, headless: the pool walks the
// town's paths on the walkable area, the density option sizes the pool and the groups,
// and a ten-minute run with traffic keeps every agent on the mesh, every pose a number
// and the pool its size.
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
#include "state/Keys.h"
#include "traffic/ESChatManager.h"
#include "traffic/ESPedestrainCtrl.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ES_H_traffcsystem.h"
#include "traffic/ESSpawnHuman.h"
#include "traffic/TrafficTags.h"

namespace {

struct PedestrianTown {
    test_support::HeadlessGame game{"pedestrian-town"};
    engine::Scene* scene = nullptr;
    traffic::ESSpawnHuman* pool = nullptr;

    explicit PedestrianTown(int density = -1, int trafficPool = -1) {
        if (density >= 0) game.store->setInt(keys::PedestrianDensity, density);
        engine::Random::seed(5);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        EXPECT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        if (trafficPool >= 0)
            if (auto* traffic = s->findComponent<traffic::ESSpawnManager>(true)) traffic->MaxAllowedVehicles = trafficPool;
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

TEST(PedestrianTown, EveryCrossingShowsItsPhaseOnItsLamps) {
    PedestrianTown town;
    const auto signals = town.scene->findComponents<traffic::ES_H_traffcsystem>(true);
    ASSERT_EQ(signals.size(), 48u);
    auto lampsShow = [&](bool wait) {
        for (traffic::ES_H_traffcsystem* s : signals)
            if (!s->WaitLamp || !s->WalkLamp || s->WaitLamp->activeSelf() != wait || s->WalkLamp->activeSelf() == wait)
                return false;
        return true;
    };
    town.game.eng.runFor(20.0);
    EXPECT_TRUE(lampsShow(true)) << "red while people wait";
    town.game.eng.runFor(15.8);
    EXPECT_TRUE(signals[0]->go);
    EXPECT_TRUE(lampsShow(false)) << "green while they walk";
}

TEST(PedestrianTown, TheDensityOptionSizesThePoolAndTheGroups) {
    struct Case {
        int density;
        size_t pool;
        bool chatting;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 25, true}, Case{3, 100, true}}) {
        SCOPED_TRACE(c.density);
        PedestrianTown town(c.density);
        town.game.eng.runFor(1.0);
        EXPECT_EQ(town.pool ? town.pool->SpawnedHumans.size() : 0u, c.pool);
        EXPECT_EQ(town.scene->system<engine::NavWorld>().mesh() != nullptr, c.chatting) << "the mesh is built when used";
        size_t chatters = 0;
        for (traffic::ESChatManager* g : town.scene->findComponents<traffic::ESChatManager>(true))
            chatters += g->ListSpawnedHumans.size();
        EXPECT_EQ(chatters > 0, c.chatting);
    }
}

TEST(PedestrianTown, TenMinutesWithTrafficKeepEveryAgentOnTheMeshAndThePoolWhole) {
    PedestrianTown town(-1, 30);
    engine::NavWorld& nav = town.scene->system<engine::NavWorld>();
    int deaths = 0, checks = 0;
    for (int second = 0; second < 600; ++second) {
        town.game.eng.runFor(1.0);
        ASSERT_EQ(town.pool->SpawnedHumans.size(), 50u) << "second " << second;
        for (engine::NavAgent* a : town.scene->findComponents<engine::NavAgent>()) {
            const engine::Vec3 at = a->transform().position();
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "second " << second;
            ASSERT_TRUE(std::isfinite(glm::length(a->velocity())));
            ASSERT_TRUE(a->onMesh()) << a->object().name << " at second " << second;
            ASSERT_TRUE(town.mesh().contains(at, 0.1f, 0.6f))
                << "second " << second << " at " << at.x << ", " << at.y << ", " << at.z;
            ++checks;
        }
        for (traffic::ESPedestrainCtrl* p : town.walking()) deaths += p->Terminated ? 1 : 0;
    }
    EXPECT_GT(checks, 600 * 20);
    EXPECT_EQ(int(nav.agentCount()), int(town.scene->findComponents<engine::NavAgent>().size()))
        << "agents switched off left the crowd";
    // Traffic stops for people on the crossings, and they cross nowhere else: with the
    // player standing by, hardly anyone is knocked down (each death lies ten seconds; with
    // traffic driving over the crossings it was over twenty in these ten minutes). A car
    // turning tight round a corner can still catch someone waiting at the kerb.
    EXPECT_LT(deaths, 80) << "seconds of pedestrians lying dead";
}

}  // namespace
