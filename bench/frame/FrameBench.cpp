// A whole headless frame of a driving scene: every component, the physics steps and the
// mixer, no rendering. Printed as frames per second and as a share of the 16.7 ms budget
// of a 60 Hz display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/BenchMain.h"
#include "HeadlessRun.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "testbeds/DriveTestbed.h"

namespace {

constexpr float FrameDt = 1.0f / 60.0f;
constexpr double BudgetMs = 1000.0 / 60.0;

// One scene stepped headless with the same modules the program uses.
struct Run : bench::HeadlessRun {
    explicit Run(const std::function<void(engine::Scene&)>& build) : HeadlessRun("frame") {
        auto scene = std::make_unique<engine::Scene>("bench", -1);
        build(*scene);
        engine->scenes().setActive(std::move(scene));
        engine->runFrames(30);  // past start-up work
        // Throttle with the wheel at full lock: the car drives circles on the test ground
        // for as long as the benchmark runs, with the tyres working and the effects busy.
        engine::InputModule::injectKey(engine::Key::W, true);
        engine::InputModule::injectKey(engine::Key::D, true);
        engine->runFrames(120);
    }
};

double gDriveMs = 0.0;
float gDriveSpeed = 0.0f;

void BM_DriveFrame(benchmark::State& state) {
    Run run(testbeds::buildDriveTestbed);
    for (auto _ : state) run.engine->frame(FrameDt);
    // Mean wall time of one frame, measured over a fixed run outside the timing loop too,
    // so the headline does not depend on how many iterations the library chose.
    const int frames = 600;
    auto t0 = std::chrono::steady_clock::now();
    run.engine->runFrames(frames, FrameDt);
    gDriveMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
    state.counters["ms_per_frame"] = gDriveMs;
    gDriveSpeed = engine::prefs().getFloat(keys::CarSpeed);
}
BENCHMARK(BM_DriveFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::runBenchmarks(argc, argv);
    // The car must really be driving for the figure to mean anything.
    std::printf("drive_speed_at_end_kmh: %.1f\n", gDriveSpeed * 3.6f);
    std::printf("drive_frame_ms: %.3f\n", gDriveMs);
    std::printf("drive_fps: %.0f\n", gDriveMs > 0 ? 1000.0 / gDriveMs : 0.0);
    std::printf("drive_budget_share: %.3f\n", gDriveMs / BudgetMs);
    return 0;
}
