// MOUNTAIN CITY headless: how long the map scene takes to build and start, and its whole
// frame (every component, the physics steps and the mixer, no rendering) while the car
// drives, as frames per second and as a share of the 16.7 ms budget of a 60 Hz display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "support/BenchMain.h"
#include "HeadlessRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FrameDt = 1.0f / 60.0f;
constexpr double BudgetMs = 1000.0 / 60.0;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct MapRun : bench::HeadlessRun {
    double buildMs = 0.0;  // the builder alone (the loading thread's work)
    double startMs = 0.0;  // wake-up and the first frame (the main thread's share)
    float startHeight = 0.0f;
    engine::Vec3 startPosition{0.0f};
    static constexpr float TownSpeed = 14.0f;  // m/s
    bool throttle = false;

    MapRun() : HeadlessRun("map") {
        auto t0 = Clock::now();
        auto scene = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        scenes::buildMountainCity(*scene);
        buildMs = msSince(t0);
        t0 = Clock::now();
        engine->scenes().setActive(std::move(scene));
        engine->frame(FrameDt);
        startMs = msSince(t0);

        engine->runFrames(30);
        if (const engine::Object* car = engine->scenes().active()->findWithTag("Player")) {
            startHeight = car->transform().position().y;
            startPosition = car->transform().position();
        }
        for (int i = 0; i < 120; ++i) frame();
    }
    // One frame of town driving: the throttle held to about 50 km/h keeps the car on the
    // main street, straight ahead of its start, for the whole run.
    void frame() {
        const bool want = engine::prefs().getFloat(keys::CarSpeed) < TownSpeed;
        if (want != throttle) engine::InputModule::injectKey(engine::Key::W, throttle = want);
        engine->frame(FrameDt);
    }
};

double gLoadMs = 0.0, gBuildMs = 0.0, gFrameMs = 0.0;
float gSpeed = 0.0f;
float gTravel = 0.0f;  // straight-line metres from the start: the car really drove
float gDrop = 0.0f;  // metres the car sank below its start: large means it left the map

void BM_MapFrame(benchmark::State& state) {
    MapRun run;
    gBuildMs = run.buildMs;
    gLoadMs = run.buildMs + run.startMs;
    for (auto _ : state) run.frame();
    // A fixed run outside the timing loop, so the headline does not depend on how many
    // iterations the library chose.
    const int frames = 600;
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) run.frame();
    gFrameMs = msSince(t0) / frames;
    state.counters["ms_per_frame"] = gFrameMs;
    gSpeed = engine::prefs().getFloat(keys::CarSpeed);
    if (const engine::Object* car = run.engine->scenes().active()->findWithTag("Player"))
    {
        gDrop = run.startHeight - car->transform().position().y;
        const engine::Vec3 d = car->transform().position() - run.startPosition;
        gTravel = std::sqrt(d.x * d.x + d.z * d.z);
    }
}
// A fixed number of frames keeps the drive short enough to stay in the town.
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::runBenchmarks(argc, argv);
    std::printf("map_build_ms: %.1f\n", gBuildMs);
    std::printf("map_load_ms: %.1f\n", gLoadMs);
    std::printf("map_speed_at_end_kmh: %.1f\n", gSpeed * 3.6f);
    std::printf("map_car_drop_m: %.1f\n", gDrop);
    std::printf("map_car_travel_m: %.1f\n", gTravel);
    std::printf("map_frame_ms: %.3f\n", gFrameMs);
    std::printf("map_fps: %.0f\n", gFrameMs > 0 ? 1000.0 / gFrameMs : 0.0);
    std::printf("map_budget_share: %.3f\n", gFrameMs / BudgetMs);
    return 0;
}
