// MOUNTAIN CITY headless with the player driving the main street and N traffic cars
// driving the town: the whole frame (every component, physics, the traffic job, the
// mixer; no rendering) as a share of the 16.7 ms budget of a 60 Hz display, and the
// traffic job's own time on two worker threads against one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/BenchMain.h"
#include "HeadlessRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/jobs/Jobs.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "scenes/TrafficCarTemplates.h"
#include "state/Keys.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ES_AI_Multi_thread.h"
#include "traffic/TrafficTags.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FrameDt = 1.0f / 60.0f;
constexpr double BudgetMs = 1000.0 / 60.0;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct TrafficRun : bench::HeadlessRun {
    static constexpr float TownSpeed = 14.0f;  // m/s, the player's cruise on the main street
    bool throttle = false;
    traffic::ESSpawnManager* spawner = nullptr;
    traffic::ES_AI_Multi_thread* job = nullptr;

    explicit TrafficRun(int cars) : HeadlessRun("traffic") {
        engine::Random::seed(7);
        auto scene = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        scenes::buildMountainCity(*scene);
        spawner = scene->findComponent<traffic::ESSpawnManager>(true);
        if (!spawner) {
            // A map without its own traffic gets a spawner here, as the map scene makes it.
            engine::Object* pool = scene->find(traffic::PoolName);
            auto& s = scene->createObject("Traffic Spawner").addComponent<traffic::ESSpawnManager>();
            s.vehicles = scenes::trafficCarTemplates({});
            s.Pvehicles = pool;
            spawner = &s;
            scene->createObject("Traffic Job").addComponent<traffic::ES_AI_Multi_thread>().spawnmanager = s;
        }
        // Exactly `cars` cars, all on the road from the start rather than from the spawn tick.
        spawner->MaxAllowedVehicles = cars;
        spawner->useStoredDensity = false;
        spawner->densityScale = 1.0f;
        spawner->SpawnStartTime = 1e9f;
        spawner->StartFill = 1.0f;
        spawner->StartFillSpacing = 12.0f;
        job = scene->findComponent<traffic::ES_AI_Multi_thread>(true);
        engine->scenes().setActive(std::move(scene));
        for (int i = 0; i < 120; ++i) frame();
    }

    int activeCars() const {
        int n = 0;
        for (const auto& ref : spawner->SpawnedVeh)
            if (ref && ref->activeSelf()) ++n;
        return n;
    }

    void frame() {
        const bool want = engine::prefs().getFloat(keys::CarSpeed) < TownSpeed;
        if (want != throttle) engine::InputModule::injectKey(engine::Key::W, throttle = want);
        engine->frame(FrameDt);
    }

    // Mean wall time of a frame over a fixed run.
    double meanFrameMs(int frames) {
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) frame();
        return msSince(t0) / frames;
    }
};

struct Figures {
    double frameMs = 0.0;
    int active = 0;
};
Figures g10, g50, g200;
double gJob1 = 0.0, gJob2 = 0.0;

void measure(benchmark::State& state, int cars, Figures& out) {
    engine::jobs::setThreadCount(0);
    TrafficRun run(cars);
    for (auto _ : state) run.frame();
    out.frameMs = run.meanFrameMs(600);
    out.active = run.activeCars();
    state.counters["ms_per_frame"] = out.frameMs;
    state.counters["active_cars"] = out.active;
}

void BM_Traffic10(benchmark::State& s) { measure(s, 10, g10); }
void BM_Traffic50(benchmark::State& s) { measure(s, 50, g50); }
void BM_Traffic200(benchmark::State& s) { measure(s, 200, g200); }
BENCHMARK(BM_Traffic10)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Traffic50)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Traffic200)->Unit(benchmark::kMillisecond)->Iterations(300);

// The job alone, 200 cars, on one thread and then on two, in the same run, per car covered.
void BM_JobThreads(benchmark::State& state) {
    TrafficRun run(200);
    for (auto _ : state) run.frame();
    // Alternating stretches, so neither count gets the easier part of the drive; per car,
    // since the stretches need not see the same number of cars on the road.
    double seconds[2] = {0.0, 0.0};
    std::size_t cars[2] = {0, 0};
    for (int round = 0; round < 6; ++round) {
        const int threads = 1 + round % 2;
        engine::jobs::setThreadCount(threads);
        run.meanFrameMs(30);  // the arena warms up
        const double before = run.job->jobSeconds();
        const std::size_t carsBefore = run.job->jobCars();
        run.meanFrameMs(200);
        seconds[threads - 1] += run.job->jobSeconds() - before;
        cars[threads - 1] += run.job->jobCars() - carsBefore;
    }
    gJob1 = cars[0] ? seconds[0] / double(cars[0]) : 0.0;
    gJob2 = cars[1] ? seconds[1] / double(cars[1]) : 0.0;
    engine::jobs::setThreadCount(0);
}
BENCHMARK(BM_JobThreads)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::runBenchmarks(argc, argv);
    for (auto [name, f] : {std::pair{"10", &g10}, {"50", &g50}, {"200", &g200}}) {
        std::printf("traffic_%s_active_cars: %d\n", name, f->active);
        std::printf("traffic_%s_frame_ms: %.3f\n", name, f->frameMs);
    }
    std::printf("job_1_thread_ns_per_car: %.0f\n", gJob1 * 1e9);
    std::printf("job_2_threads_ns_per_car: %.0f\n", gJob2 * 1e9);
    std::printf("job_speedup_2_threads: %.2f\n", gJob2 > 0 ? gJob1 / gJob2 : 0.0);
    std::printf("traffic_10_budget_share: %.3f\n", g10.frameMs / BudgetMs);
    std::printf("traffic_200_budget_share: %.3f\n", g200.frameMs / BudgetMs);
    return 0;
}
