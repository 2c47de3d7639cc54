// MOUNTAIN CITY headless with the player driving the main street and N traffic cars: the
// time spent on the sound of each game second (handing out the voices and mixing 44,100
// stereo frames) as a share of one core's second, with 200 cars and with 12.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "HeadlessRun.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/jobs/Jobs.h"
#include "engine/prefs/Prefs.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"
#include "traffic/ESSpawnManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FrameDt = 1.0f / 60.0f;
constexpr int FrameSamples = engine::AudioMixer::kSampleRate / 60;

struct SoundRun : bench::HeadlessRun {
    static constexpr float TownSpeed = 14.0f;
    bool throttle = false;
    std::vector<float> block = std::vector<float>(2 * FrameSamples);
    double soundSeconds = 0.0;
    int frames = 0;
    int mostMixed = 0;

    explicit SoundRun(int cars) : HeadlessRun("audio") {
        engine::Random::seed(7);
        auto scene = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        scenes::buildMountainCity(*scene);
        if (auto* spawner = scene->findComponent<traffic::ESSpawnManager>(true)) {
            spawner->MaxAllowedVehicles = cars;
            spawner->useStoredDensity = false;
            spawner->densityScale = 1.0f;
            spawner->SpawnStartTime = 1e9f;
            spawner->StartFill = 1.0f;
            spawner->StartFillSpacing = 12.0f;
        }
        // The sound is run by hand below, so only it is on the clock.
        engine->removeModule(audio.get());
        engine->scenes().setActive(std::move(scene));
        for (int i = 0; i < 120; ++i) frame();
        soundSeconds = 0.0;
        frames = 0;
    }

    void frame() {
        const bool want = engine::prefs().getFloat(keys::CarSpeed) < TownSpeed;
        if (want != throttle) engine::InputModule::injectKey(engine::Key::W, throttle = want);
        engine->frame(FrameDt);
        const auto t0 = Clock::now();
        engine::AudioSource::syncAll();
        engine::AudioMixer::mix(block.data(), FrameSamples);
        soundSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
        mostMixed = std::max(mostMixed, engine::AudioMixer::mixedCount());
    }
    // Seconds of one core spent on the sound per second of the game.
    double share() const { return frames ? soundSeconds / (frames * double(FrameDt)) : 0.0; }
};

struct Figures {
    double share = 0.0;
    int mixed = 0;
};
Figures g12, g200;

void measure(benchmark::State& state, int cars, Figures& out) {
    engine::jobs::setThreadCount(0);
    SoundRun run(cars);
    for (auto _ : state) run.frame();
    out.share = run.share();
    out.mixed = run.mostMixed;
    state.counters["budget_share"] = out.share;
    state.counters["voices_mixed"] = out.mixed;
}

void BM_Sound12(benchmark::State& s) { measure(s, 12, g12); }
void BM_Sound200(benchmark::State& s) { measure(s, 200, g200); }
// Ten seconds of driving each.
BENCHMARK(BM_Sound12)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Sound200)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
    engine::log::setPrintLevel(engine::log::Level::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("voices_mixed_12_cars: %d\n", g12.mixed);
    std::printf("voices_mixed_200_cars: %d\n", g200.mixed);
    std::printf("mix_budget_share_12_cars: %.4f\n", g12.share);
    std::printf("mix_200_vs_12_cars: %.2f\n", g12.share > 0 ? g200.share / g12.share : 0.0);
    std::printf("mix_budget_share: %.4f\n", g200.share);
    return 0;
}
