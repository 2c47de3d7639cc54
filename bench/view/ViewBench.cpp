// MOUNTAIN CITY in a real window: the draw calls of a frame, the sun's shadow pass's among
// them (these do not depend on the machine), the main thread's own CPU time per frame (the
// game, the scene walk and the driver's command work; not the rasteriser's threads) as a
// share of the 16.7 ms budget of 60 Hz, the driver's dispatch thread's when it runs one, the
// triangles drawn, and the wall time per frame, in the town (at
// quality levels 0, 3 and 5, then the default) and on the mountain road, in the chase view
// and in the car. Without a display it says so and prints nothing else. With
// `--capture-dir DIR` it also saves the last frame of each view there, to compare pictures
// before and after a change to the renderer or the scenery.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "HeadlessRun.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Quality.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"

namespace {

constexpr float FrameDt = 1.0f / 60.0f;
constexpr double BudgetMs = 1000.0 / 60.0;

struct View {
    engine::FrameStats wall;
    double mainMs = 0.0;    // mean main-thread CPU per frame
    double driverMs = -1.0; // the same for the driver's dispatch thread; negative: none
    double shadowDrawCalls = 0.0;  // mean per frame, the sun's shadow pass (in the draw calls too)
    double triangles = 0.0;        // mean per frame, every pass's
};

struct WindowRun : bench::HeadlessRun {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderModule> renderer;

    WindowRun() : HeadlessRun("view") {
        engine::Window::Settings s;
        s.vsync = false;
        s.resizable = false;
        window = engine::Window::open(s);
        if (!window) return;
        renderer = std::make_unique<engine::RenderModule>(*window);
        engine::Window& win = *window;
        renderer->setUiSource([&win](engine::Scene& scene, std::vector<const engine::ui::DrawList*>& out) {
            out.push_back(&engine::ui::buildDrawList(scene, engine::Vec2(float(win.width()), float(win.height()))));
        });
        engine->addModule(renderer.get());
        loadTown();
    }
    // MOUNTAIN CITY built afresh at the current quality level: the level decides what the
    // world is made of (facades, street furniture), not only how it is drawn.
    void loadTown() {
        auto scene = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        scenes::buildMountainCity(*scene);
        engine->scenes().setActive(std::move(scene));
        frames(90);  // start-up, first uploads
    }
    ~WindowRun() {
        if (renderer) {
            engine->removeModule(renderer.get());
            renderer->shutdown();
        }
    }
    void frame() {
        engine->frame(FrameDt);
        renderer->finishFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(engine::Key k) {
        engine::InputModule::injectKey(k, true);
        frame();
        engine::InputModule::injectKey(k, false);
        frame();
    }
    std::string captureDir;  // empty: no pictures
    View measure(int n, const char* name) {
        View v;
        double cpu = 0.0;
        const double driver0 = window->driverThreadCpuSeconds();
        for (int i = 0; i < n; ++i) {
            const double c0 = engine::FrameStats::threadCpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            frame();
            v.wall.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                       renderer->stats().drawCalls, false);
            cpu += (engine::FrameStats::threadCpuSeconds() - c0) * 1000.0;
            v.shadowDrawCalls += renderer->stats().shadowDrawCalls;
            v.triangles += renderer->stats().triangles;
        }
        v.mainMs = cpu / n;
        if (driver0 >= 0.0) v.driverMs = (window->driverThreadCpuSeconds() - driver0) * 1000.0 / n;
        v.shadowDrawCalls /= n;
        v.triangles /= n;
        if (!captureDir.empty() && !renderer->capture(captureDir + "/" + name + ".png"))
            std::printf("view: the %s picture could not be saved in %s\n", name, captureDir.c_str());
        return v;
    }
    // Puts the player's car on a road node, facing the next node of its route.
    bool placeCar(const std::string& route, size_t node) {
        engine::Scene* s = engine->scenes().active();
        engine::Object* r = s ? s->find("Nodes") : nullptr;
        engine::Object* path = r ? r->findChild(route) : nullptr;
        engine::Object* car = s ? s->findWithTag("Player") : nullptr;
        if (!path || !car || path->childCount() < node + 2) return false;
        const engine::Vec3 a = path->child(node)->transform().position();
        const engine::Vec3 b = path->child(node + 1)->transform().position();
        car->transform().setPosition(a + engine::Vec3(0.0f, 0.5f, 0.0f));
        car->transform().setRotation(engine::math::fromEuler(
            {0.0f, std::atan2(b.x - a.x, b.z - a.z) * engine::math::Rad2Deg, 0.0f}));
        return true;
    }
};

void print(const char* name, const View& v) {
    std::printf("%s_draw_calls: %.0f\n", name, v.wall.meanDrawCalls());
    std::printf("%s_shadow_draw_calls: %.0f\n", name, v.shadowDrawCalls);
    std::printf("%s_triangles: %.0f\n", name, v.triangles);
    std::printf("%s_main_thread_ms: %.2f\n", name, v.mainMs);
    std::printf("%s_main_thread_budget_share: %.3f\n", name, v.mainMs / BudgetMs);
    if (v.driverMs >= 0.0) std::printf("%s_driver_thread_ms: %.2f\n", name, v.driverMs);
    std::printf("%s_frame_ms_median: %.2f\n", name, v.wall.percentileMs(50));
    std::printf("%s_frame_ms_p95: %.2f\n", name, v.wall.percentileMs(95));
    std::printf("%s_frame_ms_p99: %.2f\n", name, v.wall.percentileMs(99));
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setPrintLevel(engine::log::Level::Error);
    if (!std::getenv("DISPLAY")) {
        std::printf("view: no display; run under xvfb-run -s \"-screen 0 1280x720x24\"\n");
        return 0;
    }
    std::string captureDir;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--capture-dir" && i + 1 < argc) {
            captureDir = argv[++i];
        } else {
            std::printf("view: unknown option '%s' (usage: bench_view [--capture-dir DIR])\n", argv[i]);
            return 2;
        }
    }
    WindowRun run;
    if (!run.renderer) {
        std::printf("view: no window could be opened\n");
        return 1;
    }
    run.captureDir = captureDir;
    const int frames = 300;
    // The town chase view at the fastest, the default and the finest quality level, the map
    // built at each.
    View townAt[3];
    const int levels[3] = {0, 3, 5};
    const int level = engine::platform::Quality::level();
    for (int i = 0; i < 3; ++i) {
        engine::platform::Quality::setLevel(levels[i]);
        run.loadTown();
        townAt[i] = run.measure(frames, ("town_quality" + std::to_string(levels[i])).c_str());
    }
    engine::platform::Quality::setLevel(level);
    run.loadTown();
    const View town = run.measure(frames, "town");
    run.press(engine::Key::C);
    run.frames(30);
    const View townCar = run.measure(frames, "town_incar");
    // Chase, in the car, high: two more presses come back to the chase view.
    const bool inCar = engine::prefs().getInt(keys::tachInside) == 1;
    run.press(engine::Key::C);
    run.press(engine::Key::C);
    if (!run.placeCar("Route Mountain Road", 20)) {
        std::printf("view: the mountain road was not found\n");
        return 1;
    }
    run.frames(60);
    const View mountain = run.measure(frames, "mountain");
    run.press(engine::Key::C);
    run.frames(30);
    const View mountainCar = run.measure(frames, "mountain_incar");
    if (!inCar) std::printf("view: C did not switch to the in-car view\n");
    for (int i = 0; i < 3; ++i) print(("town_quality" + std::to_string(levels[i])).c_str(), townAt[i]);
    print("town", town);
    print("town_incar", townCar);
    print("mountain", mountain);
    print("mountain_incar", mountainCar);
    return 0;
}
