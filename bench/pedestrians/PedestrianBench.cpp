// MOUNTAIN CITY's pedestrians headless. The crowd alone: one update of the navigation
// crowd (paths, avoidance, moves) with 50, 200 and 1000 agents walking between random
// path nodes, against the 16.7 ms budget of a 60 Hz frame. And the whole frame (every
// component, physics, the traffic job, the crowd, the mixer; no rendering) with the player
// driving the main street, 30 traffic cars and a pool of 50 pedestrians all out walking.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "HeadlessRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/jobs/Jobs.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapNavigation.h"
#include "scenes/maps/MapWorld.h"
#include "state/Keys.h"
#include "traffic/ESHumanNode.h"
#include "traffic/ESSpawnHuman.h"
#include "traffic/ESSpawnManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double BudgetMs = 1000.0 / 60.0;
// With 0.02 s per step, the 50 settling steps in Crowd cover one simulated second. The budget
// share still divides one such step by a whole 60 Hz frame.
constexpr float StepDt = 0.02f;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The town's world and mesh in a scene of their own, with N bare agents.
struct Crowd {
    engine::Scene scene{"crowd"};
    std::vector<engine::Vec3> nodes;
    std::vector<engine::NavAgent*> agents;
    // Bound to a system inside scene, so it must stay declared after scene: members are
    // initialised in declaration order.
    engine::NavWorld& nav = scene.system<engine::NavWorld>();

    explicit Crowd(int count) {
        // A fixed seed, set before the first draw, repeats the same start nodes, speeds and
        // destinations on each run with the same count.
        engine::Random::seed(9);
        const auto map = maps::loadMap(scenes::mountainCityPath());
        const maps::MapWorld world = maps::buildMapWorld(scene, *map);
        nav.setMesh(maps::buildMapNavMesh(*map, world));
        // Path points are flat, so their y becomes the world's z and the height is a constant: a
        // point (3, 7) turns into the node (3, 10.15, 7).
        for (const auto& path : map->pedestrianPaths)
            for (const auto& p : path.points) nodes.push_back({p.x, 10.15f, p.y});
        for (int i = 0; i < count; ++i) {
            engine::Object& o = scene.createObject("Walker");
            o.transform().setPosition(randomNode());
            auto& a = o.addComponent<engine::NavAgent>();
            a.setSpeed(engine::Random::range(1.1f, 1.6f));
            agents.push_back(&a);
        }
        scene.activate();
        nav.fixedStep(StepDt);  // everyone joins
        // Destinations are handed out only after the step above, once the agents have joined the
        // crowd.
        for (engine::NavAgent* a : agents) a->setDestination(randomNode());
        for (int i = 0; i < 50; ++i) step();  // paths found, everyone under way
    }
    // Needs at least one path point in the map, since it indexes nodes without checking for an
    // empty list.
    engine::Vec3 randomNode() { return nodes[size_t(engine::Random::range(0, int(nodes.size())))]; }
    void step() {
        // An agent that arrives is sent on at once, so the crowd keeps walking however long the
        // run is. This pass over the agents is part of the measured time.
        for (engine::NavAgent* a : agents)
            if (a->reached()) a->setDestination(randomNode());
        nav.fixedStep(StepDt);
    }
    double meanStepMs(int steps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) step();
        return msSince(t0) / steps;
    }
};

// Slots 0, 1 and 2 belong to 50, 200 and 1000 agents. A slot stays 0 if its benchmark is filtered
// out on the command line.
double gCrowd[3] = {0, 0, 0};

void crowd(benchmark::State& state, int count, double& out) {
    Crowd c(count);
    for (auto _ : state) c.step();
    // The headline comes from 200 further steps, four simulated seconds, and not from the
    // library's loop, so it keeps the same length if the iteration counts below change.
    out = c.meanStepMs(200);
    state.counters["ms_per_update"] = out;
    state.counters["on_mesh"] = c.nav.activeAgentCount();
}
void BM_Crowd50(benchmark::State& s) { crowd(s, 50, gCrowd[0]); }
void BM_Crowd200(benchmark::State& s) { crowd(s, 200, gCrowd[1]); }
void BM_Crowd1000(benchmark::State& s) { crowd(s, 1000, gCrowd[2]); }
// A fixed iteration count also spares the library's trial runs, each of which would load the map
// and build the mesh again.
BENCHMARK(BM_Crowd50)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Crowd200)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Crowd1000)->Unit(benchmark::kMillisecond)->Iterations(50);

// The map scene as the game makes it, every pool pedestrian out walking.
struct TownRun : bench::HeadlessRun {
    static constexpr float TownSpeed = 14.0f;
    bool throttle = false;
    traffic::ESSpawnHuman* people = nullptr;

    explicit TownRun(int pedestrians) : HeadlessRun("pedestrians") {
        // Must follow the base constructor, which opens the store, and precede the scene build and
        // start, so that both see this density.
        engine::prefs().setInt(keys::PedestrianDensity, pedestrians > 0 ? 2 : 0);
        engine::Random::seed(7);
        auto scene = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        scenes::buildMountainCity(*scene);
        // The spawner fields, here and for the people below, are written before setActive, so they
        // are in place when the scene starts.
        if (auto* traffic = scene->findComponent<traffic::ESSpawnManager>(true)) {
            traffic->MaxAllowedVehicles = 30;
            traffic->useStoredDensity = false;
            traffic->StartFill = 1.0f;
            traffic->StartFillSpacing = 12.0f;
        }
        // Stays valid after the scene is moved into the engine: moving the unique_ptr hands over
        // ownership but leaves the Scene and its components where they are.
        people = scene->findComponent<traffic::ESSpawnHuman>(true);
        if (people) {
            people->spawncount = pedestrians;
            people->useStoredDensity = false;
            people->StartFill = 1.0f;
        }
        engine->scenes().setActive(std::move(scene));
        // Two seconds of game time pass before anything is measured.
        for (int i = 0; i < 120; ++i) frame();
    }
    void frame() {
        const bool want = engine::prefs().getFloat(keys::CarSpeed) < TownSpeed;
        // The key is injected only when the wish changes, and the assignment inside the call
        // records the new state. At 13 m/s W goes down once and stays down; at 14 m/s or more it
        // is released once.
        if (want != throttle) engine::InputModule::injectKey(engine::Key::W, throttle = want);
        engine->frame(1.0f / 60.0f);
    }
    double meanFrameMs(int frames) {
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) frame();
        return msSince(t0) / frames;
    }
    // Counts the pool entries that are non-null and whose object is active at this moment; gives 0
    // if the scene has no people spawner.
    int walking() const {
        int n = 0;
        if (people)
            for (auto& p : people->SpawnedHumans) n += p && p->object().activeSelf() ? 1 : 0;
        return n;
    }
};

double gFrame = 0.0, gFrameNoPeople = 0.0;
int gWalking = 0;

void town(benchmark::State& state, int pedestrians, double& out) {
    engine::jobs::setThreadCount(0);
    TownRun run(pedestrians);
    for (auto _ : state) run.frame();
    out = run.meanFrameMs(600);
    // The run without pedestrians leaves this alone, so its zero cannot overwrite the count from
    // the full run, whichever goes last.
    if (pedestrians > 0) gWalking = run.walking();
    state.counters["ms_per_frame"] = out;
    state.counters["walking"] = run.walking();
}
// The same drive without any pedestrians, for what they add.
void BM_TownFrameNoPedestrians(benchmark::State& s) { town(s, 0, gFrameNoPeople); }
void BM_TownFrame(benchmark::State& s) { town(s, 50, gFrame); }
BENCHMARK(BM_TownFrameNoPedestrians)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    engine::log::setPrintLevel(engine::log::Level::Error);
    benchmark::Initialize(&argc, argv);
    // The benchmarks leave their results in the globals as they run, so the summary can only be
    // printed after this call.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* names[3] = {"50", "200", "1000"};
    for (int i = 0; i < 3; ++i) std::printf("crowd_%s_ms: %.3f\n", names[i], gCrowd[i]);
    std::printf("crowd_200_budget_share: %.3f\n", gCrowd[1] / BudgetMs);
    std::printf("map_full_walking_pedestrians: %d\n", gWalking);
    std::printf("map_full_frame_ms: %.3f\n", gFrame);
    std::printf("map_no_pedestrians_frame_ms: %.3f\n", gFrameNoPeople);
    std::printf("map_full_budget_share: %.3f\n", gFrame / BudgetMs);
    // What the pedestrians add, as a share of the frame budget: 5 ms with them and 4 ms without
    // gives 1 / 16.67, or 0.060. Timing noise can push a small difference below zero.
    std::printf("pedestrians_budget_share: %.3f\n", (gFrame - gFrameNoPeople) / BudgetMs);
    return 0;
}
