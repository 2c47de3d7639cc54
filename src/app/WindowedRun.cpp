// The windowed frame loop: opens the window and the renderer, runs real-time frames until
// the player quits (or --seconds pass), and saves the --capture frame.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/PerfOverlay.h"
#include "app/PlatformSetup.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Browser.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderModule.h"
#include "engine/platform/Quality.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "menus/IntroScene.h"
#include "state/Keys.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int runWindowed(const Options& opt, engine::Engine& engine) {
    engine::Window::Settings settings;
    auto window = engine::Window::open(settings);
    if (!window) {
        std::fprintf(stderr, "tarmac: no window could be opened (is a display available?)\n");
        return 3;
    }
    // The player's graphics choice from the first frame on, so a map started from the command
    // line is built at it too; --quality decides this run instead.
    if (window->softwareRasteriser()) menus::IntroScene::chooseForSoftwareGl();
    const int level = opt.quality >= 0 ? opt.quality
                                       : menus::IntroScene::qualityForChoice(engine::prefs().getInt(keys::Resolution));
    if (level >= 0) engine::platform::Quality::setLevel(level);
    int exitCode = 0;
    engine::platform::Browser::setEnabled(true);  // a desktop session: links open its browser
    {
        engine::RenderModule renderer(*window);
        engine::Window& win = *window;
        PerfOverlay overlay;
        // The flag, or the options' FRAME STATS; F3 flips it and the options follow.
        overlay.shown = opt.perfOverlay || engine::prefs().getInt(keys::PerfOverlay) != 0;
        int storedOverlay = engine::prefs().getInt(keys::PerfOverlay);
        renderer.setUiSource([&win, &overlay](engine::Scene& scene, std::vector<const engine::ui::DrawList*>& out) {
            out.push_back(&engine::ui::buildDrawList(scene, engine::Vec2(float(win.width()), float(win.height()))));
            if (overlay.shown) out.push_back(&overlay.build(float(win.width())));
        });
        engine.addModule(&renderer);

        const bool inputPumps = engine::Window::inputOwnsEvents();
        double endAt = opt.seconds;
        if (!opt.capture.empty() && endAt < 0) {
            engine::log::warn("app", "--capture without --seconds: saving the first frame");
            endAt = 0.0;
        }
        // Without v-sync nothing paces the loop, so hold it to the usual display rate.
        const int fps = opt.fps > 0 ? opt.fps : (window->vsync() ? 0 : 60);
        const auto framePeriod = fps > 0 ? std::chrono::duration<double>(1.0 / fps) : std::chrono::duration<double>(0);
        // The first frame compiles the shaders and uploads every mesh: it counts as the
        // start's switch, as every later scene switch does.
        engine::FrameStats times;
        const engine::Scene* shown = nullptr;
        auto last = Clock::now();
        auto nextFrame = last;
        bool captured = false;
        while (!engine.quitRequested() && !stopSignalled()) {
            int ww = 0, wh = 0;
            window->windowSize(ww, wh);
            engine::Input::setWindowSize(engine::Vec2(float(ww), float(wh)));

            const auto now = Clock::now();
            const double cpu0 = engine::FrameStats::threadCpuSeconds();
            const double driver0 = window->driverThreadCpuSeconds();
            const float realDelta = std::chrono::duration<float>(now - last).count();
            last = now;
            engine.frame(realDelta);

            const bool due = endAt >= 0 && (engine::Time::time() >= endAt - 1e-9 ||
                                            (engine::Time::scale() == 0.0f && engine::Time::unscaledTime() >= endAt));
            if (due && !opt.capture.empty()) {
                captured = renderer.capture(opt.capture);
                if (!captured) exitCode = 1;
            }
            renderer.finishFrame();
            const engine::Scene* active = engine.scenes().active();
            const double frameSeconds = std::chrono::duration<double>(Clock::now() - now).count();
            const double driver1 = driver0 >= 0.0 ? window->driverThreadCpuSeconds() : -1.0;
            times.add(frameSeconds, renderer.stats().drawCalls, active != shown,
                      engine::FrameStats::threadCpuSeconds() - cpu0, driver1 >= 0.0 ? driver1 - driver0 : -1.0);
            shown = active;
            const engine::Engine::FrameCost& cost = engine.lastFrameCost();
            overlay.add({frameSeconds * 1000.0, renderer.stats().drawCalls, renderer.stats().triangles, cost.physicsMs,
                         cost.scriptMs});
            if (engine::Input::getKeyDown(engine::Key::F3)) {
                overlay.shown = !overlay.shown;
                engine::prefs().setInt(keys::PerfOverlay, overlay.shown ? 1 : 0);
            }
            // A change made on the options page shows at once.
            if (const int stored = engine::prefs().getInt(keys::PerfOverlay); stored != storedOverlay) {
                storedOverlay = stored;
                overlay.shown = stored != 0;
            }
            if (due) break;

            bool quit = false, toggle = false;
            if (inputPumps) {
                quit = engine::Input::quitRequested();
                toggle = engine::Input::fullscreenToggleRequested();
            } else {
                const auto ev = window->pumpEvents();
                quit = ev.quit;
                toggle = ev.toggleFullscreen;
            }
            if (quit) break;
            if (toggle) window->toggleFullscreen();

            if (fps > 0) {
                nextFrame += std::chrono::duration_cast<Clock::duration>(framePeriod);
                const auto t = Clock::now();
                if (nextFrame > t) std::this_thread::sleep_until(nextFrame);
                else nextFrame = t;  // running late: do not try to catch up
            }
        }
        engine::log::info("render", times.summary());
        const engine::RenderModule::Stats& st = renderer.stats();
        engine::log::info("render", "last frame: " + std::to_string(st.cameras) + " cameras, " +
                                        std::to_string(st.drawCalls) + " draw calls (" +
                                        std::to_string(st.shadowDrawCalls) + " for the sun's shadow), " +
                                        std::to_string(st.triangles) +
                                        " triangles, " + std::to_string(st.uiCommands) + " UI commands");
        if (!opt.capture.empty() && !captured && exitCode == 0) {
            engine::log::warn("app", "the window closed before the capture frame; '" + opt.capture + "' not written");
            exitCode = 1;
        }
        engine.removeModule(&renderer);
        renderer.shutdown();
    }
    return exitCode;
}

}  // namespace app
