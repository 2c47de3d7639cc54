#pragma once
// The start of every benchmark program: the engine's logs quietened to errors, then the
// whole Google Benchmark run. The caller prints its headline "name: value" lines after it.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"

namespace benchsupport {

inline void runBenchmarks(int argc, char** argv) {
    engine::log::setPrintLevel(engine::log::Level::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

}  // namespace benchsupport
