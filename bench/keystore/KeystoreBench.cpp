// The preference store's every-frame cost against a plain std::unordered_map of floats
// (same keys, same order; the map gets ready-made std::string keys, the store the
// string_view names the game passes), and one flush of 10,000 dirty keys to a real file.
// Ends with the headline figures, one "name: value" per line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// Keys a drive reads and writes every frame or physics step.
constexpr std::string_view FrameKeys[] = {
    "CarSpeed", "Revs",  "PedalPush", "PedalPushBrk", "CruiseCSpeed", "consum",   "DistanceNow",  "Coins",
    "XP",       "CarHp3", "CarBrk3",  "CarGrip3",     "FuelCar3",     "TimeOfDay", "CarDistance3", "steeringSensitivity"};
constexpr size_t FrameKeyCount = std::size(FrameKeys);

// The rest of a full save, so both tables hold a game's worth of keys.
std::vector<std::string> saveKeys() {
    std::vector<std::string> keys(std::begin(FrameKeys), std::end(FrameKeys));
    for (const char* family : {"CarHp", "CarHpTxt", "CarTqTxt", "CarBrk", "CarGrip", "CarPrice", "CarPriceXp",
                               "CarBuy", "FuelCar", "CarDistance", "EngineUpgrade", "GripUpgrade", "BrakeUpgrade",
                               "CarColor", "RimColor", "CarTint", "HighscoreDrag", "RaceBestTime"})
        for (int i = 0; i < 9; ++i) keys.push_back(family + std::to_string(i));
    return keys;
}

struct Tables {
    Tables() {
        for (const std::string& k : saveKeys()) {
            map[k] = 1.0f;
            store.setFloat(k, 1.0f);
        }
        for (std::string_view k : FrameKeys) mapKeys.emplace_back(k);
    }
    std::unordered_map<std::string, float> map;
    std::vector<std::string> mapKeys;
    engine::Prefs store;  // no file: the working copy is what frames touch
};

Tables& tables() {
    static Tables t;
    return t;
}

void BM_MapGet(benchmark::State& state) {
    Tables& t = tables();
    float sum = 0;
    for (auto _ : state) {
        for (const std::string& k : t.mapKeys) {
            const auto it = t.map.find(k);
            sum += it != t.map.end() ? it->second : 0.0f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * FrameKeyCount));
}

void BM_StoreGet(benchmark::State& state) {
    Tables& t = tables();
    float sum = 0;
    for (auto _ : state) {
        for (std::string_view k : FrameKeys) sum += t.store.getFloat(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * FrameKeyCount));
}

void BM_MapSet(benchmark::State& state) {
    Tables& t = tables();
    float v = 0;
    for (auto _ : state) {
        for (const std::string& k : t.mapKeys) t.map[k] = v;
        v += 1.0f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * FrameKeyCount));
}

void BM_StoreSet(benchmark::State& state) {
    Tables& t = tables();
    float v = 0;
    for (auto _ : state) {
        for (std::string_view k : FrameKeys) t.store.setFloat(k, v);
        v += 1.0f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * FrameKeyCount));
}

// Only the flush is timed; making the 10,000 keys dirty again is not.
void BM_Flush10000(benchmark::State& state) {
    engine::log::setPrintLevel(engine::log::Level::Warn);
    std::string dir = (std::filesystem::temp_directory_path() / "tarmac-keystore-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 10000; ++i) keys.push_back("Key" + std::to_string(i));
    {
        engine::Prefs store;
        if (!store.open(dir)) {
            state.SkipWithError("cannot open the store");
            return;
        }
        for (const std::string& k : keys) store.setFloat(k, 0.0f);
        store.flush();
        float v = 1.0f;
        for (auto _ : state) {
            for (size_t i = 0; i < keys.size(); ++i) {
                if (i % 2)
                    store.setFloat(keys[i], v);
                else
                    store.setInt(keys[i], int(v));  // half change type too: a full rewrite of every row
            }
            v += 1.0f;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = store.flush();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            if (!ok || store.dirtyCount() != 0) state.SkipWithError("flush failed");
        }
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MapGet)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreGet)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapSet)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreSet)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Flush10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// Keeps each benchmark's median (time per iteration, in nanoseconds) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so the summary lines stay plain when piped.
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const double ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            medians[run.run_name.function_name] = ns;
        }
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& m = reporter.medians;
    auto ratio = [&](const char* ours, const char* theirs) {
        return m.count(ours) && m.count(theirs) && m.at(theirs) > 0 ? m.at(ours) / m.at(theirs) : -1.0;
    };
    std::printf("get_ns_per_key: %.2f\n", m.count("BM_StoreGet") ? m.at("BM_StoreGet") / FrameKeyCount : -1.0);
    std::printf("set_ns_per_key: %.2f\n", m.count("BM_StoreSet") ? m.at("BM_StoreSet") / FrameKeyCount : -1.0);
    std::printf("get_ratio: %.2f\n", ratio("BM_StoreGet", "BM_MapGet"));
    std::printf("set_ratio: %.2f\n", ratio("BM_StoreSet", "BM_MapSet"));
    std::printf("flush_10000_ms: %.2f\n", m.count("BM_Flush10000") ? m.at("BM_Flush10000") / 1e6 : -1.0);
    return 0;
}
