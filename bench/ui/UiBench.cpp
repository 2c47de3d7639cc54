// Cost of the UI each frame on a dashboard-sized canvas: building the draw list (layout,
// text and fills) and routing a pointer press and release through the tree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

// About what a map scene shows: gauges, bars, a grid of buttons, scale labels, panels.
void buildDashboard(Scene& s) {
    // The canvas holds six panels, each with eight buttons, eight bars and eight labels, so one
    // run of this function makes 48 of each. Changing these counts changes what all the figures of
    // this program mean.
    Canvas& c = createCanvas(s, "Canvas");
    for (int panel = 0; panel < 6; ++panel) {
        // The x offset steps by 200 for a width of 190, so panels start at 20, 220 and so on up to
        // 1020, with a gap of 10 between neighbours.
        Image& bg = createImage(c.object(), "Panel" + std::to_string(panel),
                                {Vec2(0.0f), Vec2(20.0f + 200 * panel, 20), Vec2(190, 680)}, rgba8(30, 30, 40));
        bg.object().addComponent<PanelAnimator>().startOn = true;
        for (int i = 0; i < 8; ++i) {
            createButton(bg.object(), "Button" + std::to_string(i), {Vec2(0.0f), Vec2(10, 10 + 60.0f * i), Vec2(170, 50)},
                         "Button " + std::to_string(i));
            Image& bar = createImage(bg.object(), "Bar" + std::to_string(i), {Vec2(0.0f), Vec2(10, 500 + 20.0f * i), Vec2(170, 16)});
            // Even bars fill radially and odd ones horizontally, four of each per panel, with fill
            // amounts from 0 to 0.7, so both fill methods and an empty bar are part of the load.
            bar.fillMethod = i % 2 ? FillMethod::Horizontal : FillMethod::Radial360;
            bar.setFillAmount(0.1f * i);
            createText(bg.object(), "Label" + std::to_string(i), {Vec2(0.0f), Vec2(10, 660), Vec2(170, 16)},
                       std::to_string(i * 20) + " km/h", 14.0f);
        }
    }
}

struct Fixture {
    Engine eng;
    Scene* scene;
    Fixture() {
        auto s = std::make_unique<Scene>("bench");
        buildDashboard(*s);
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards. It
        // stays usable only while the engine keeps this scene, so it must not outlive the fixture.
        scene = s.get();
        eng.scenes().setActive(std::move(s));
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    Fixture f;
    size_t vertices = 0;
    // The vertex count of the last pass is kept for the counter below, which also gives the result
    // of the timed call a use.
    for (auto _ : state) vertices = buildDrawList(*f.scene, {1920, 1080}).vertices.size();
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_Layout(benchmark::State& state) {
    Fixture f;
    UiSystem& ui = f.scene->system<UiSystem>();
    for (auto _ : state) ui.layout();
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMicrosecond);

void BM_TapButton(benchmark::State& state) {
    Fixture f;
    UiSystem& ui = f.scene->system<UiSystem>();
    ui.setScreenSize({1920, 1080});
    // Each iteration sends a whole press and release for pointer 0 at one point, so the next one
    // does not begin with that pointer still down.
    for (auto _ : state) {
        ui.handlePointer(0, TouchPhase::Began, {1000, 300});
        ui.handlePointer(0, TouchPhase::Ended, {1000, 300});
    }
}
BENCHMARK(BM_TapButton)->Unit(benchmark::kMicrosecond);

// Mean time of one call in microseconds. The clock is read only around the whole loop, so its cost
// is spread over the calls: 200 calls in 30000 microseconds give 150. The count must be above
// zero, since it is the divisor.
template <class F>
double microsecondsPerCall(F&& f, int calls) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv, so whatever is left is unknown and ends the
    // program before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Fixture f;
    UiSystem& ui = f.scene->system<UiSystem>();
    buildDrawList(*f.scene, {1920, 1080});  // warm the font atlas
    double draw = microsecondsPerCall([&] { buildDrawList(*f.scene, {1920, 1080}); }, 200);
    double tap = microsecondsPerCall([&] {
        ui.handlePointer(0, TouchPhase::Began, {1000, 300});
        ui.handlePointer(0, TouchPhase::Ended, {1000, 300});
    }, 200);
    std::printf("ui_widgets: %zu\n", f.scene->findComponents<Graphic>().size());
    std::printf("ui_drawlist_us: %.1f\n", draw);
    std::printf("ui_tap_us: %.1f\n", tap);
    return 0;
}
