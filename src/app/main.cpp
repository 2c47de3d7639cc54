// tarmac: the game's entry point. Parses the command line, opens the save, and runs the
// frame loop headless or in a window.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Random.h"
#include "app/PlatformSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Testbed.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Quality.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsModule.h"
#include "scenes/BuildList.h"
#include "services/LocalServices.h"
#include "state/Keys.h"
#include "state/StoreSetup.h"
#include "testbeds/Testbeds.h"

namespace {

using namespace app;

// Reads the save without opening it for writing, so a dump never makes or changes one.
int dumpPrefs(const std::filesystem::path& dataDir) {
    engine::Prefs store;
    std::string error;
    if (!store.readOnly(dataDir / "tarmac.db", error)) {
        std::fprintf(stderr, "tarmac: %s\n", error.c_str());
        return 2;
    }
    store.forEachSorted([](std::string_view key, engine::Prefs::Type type, int i, float f, const std::string& s) {
        std::printf("%s\n", engine::formatPrefLine(key, type, i, f, s).c_str());
    });
    return 0;
}

}  // namespace

bool app::stopSignalled() { return engine::Prefs::stopRequested(); }

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = app::parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "tarmac: %s\n%s", error.c_str(), app::usage().c_str());
        return 2;
    }
    const app::Options& opt = *parsed;
    if (opt.help) {
        std::printf("%s", app::usage().c_str());
        return 0;
    }

    std::filesystem::path dataDir = opt.dataDir.empty() ? engine::platform::defaultDataFolder()
                                                        : std::filesystem::path(opt.dataDir);
    engine::platform::setDataFolder(dataDir);
    if (opt.dumpPrefs) return dumpPrefs(dataDir);
    engine::Prefs& store = engine::prefs();
    state::configureStore(store);
    if (!store.open(dataDir)) engine::log::warn("app", "the save cannot be opened; playing without saving for now");
    if (opt.quality >= 0) engine::platform::Quality::setRunLevel(opt.quality);
    if (opt.hour > 0.0) {
        // The day-and-night cycle picks its clock up from the store when a map starts.
        store.setFloat(keys::TimeOfDay, float(opt.hour));
        store.setFloat(keys::MinutesOfDay, 0.0f);
    }

    if (opt.headless && !opt.capture.empty())
        engine::log::warn("app", "--capture needs a window; it is ignored in a headless run");

    // SIGINT / SIGTERM only raise a flag; the loop below then saves and returns.
    engine::Prefs::installSignalFlush();
    scenes::registerBuildList();
    testbeds::registerTestbeds();

    int exitCode = 0;
    {
        // The modules outlive the engine, which calls their shutdown() as it stops.
        auto input = makeInputModule(opt);
        if (input && !input->fileError().empty()) {
            std::fprintf(stderr, "tarmac: %s\n", input->fileError().c_str());
            return 2;
        }
        auto audio = makeAudioModule(opt);
        engine::PrefsModule prefsModule(store);
        engine::Engine engine;
        // Module order is frame order: input first, the store's flush after the frame's work.
        if (input) engine.addModule(input.get());
        if (audio) engine.addModule(audio.get());
        engine.addModule(&prefsModule);
        // The desktop's advertisement, store and games-service providers.
        services::LocalServices platformServices;
        platformServices.attach(engine);
        engine.scenes().setDeterministic(opt.headless);
        // A played game draws its random map, tips and traffic afresh at each launch; a
        // headless run or a replay keeps the fixed sequence, so it repeats exactly.
        if (!opt.headless && opt.replay.empty()) {
            const uint32_t seed = std::random_device{}();
            engine::Random::seed(seed);
            engine::log::info("app", "random seed " + std::to_string(seed));
        }

        if (!opt.testbed.empty()) {
            const engine::Testbed::Builder* build = engine::Testbed::find(opt.testbed);
            if (!build) {
                std::string known;
                for (auto& n : engine::Testbed::names()) known += " " + n;
                std::fprintf(stderr, "tarmac: no testbed named '%s'; known:%s\n", opt.testbed.c_str(), known.c_str());
                return 2;
            }
            auto scene = std::make_unique<engine::Scene>("testbed " + opt.testbed, -1);
            (*build)(*scene);
            engine.scenes().setActive(std::move(scene));
        } else if (!engine.scenes().loadAsync(opt.scene)) {
            std::fprintf(stderr, "tarmac: scene %d is not in this build\n", opt.scene);
            return 4;
        }

        if (opt.headless) {
            const float frame = 1.0f / float(opt.fps > 0 ? opt.fps : 60);
            const double end = opt.seconds;
            while (!engine.quitRequested() && !app::stopSignalled()) {
                if (end >= 0 && engine::Time::time() >= end - 1e-9) break;
                // A paused game never reaches the end; stop once as much real time has passed.
                if (end >= 0 && engine::Time::scale() == 0.0f && engine::Time::unscaledTime() >= end) break;
                engine.frame(frame);
            }
        } else {
            exitCode = app::runWindowed(opt, engine);
        }
        if (app::stopSignalled()) engine::log::info("app", "stopping on a stop signal; saving");
        engine.shutdown();
    }
    store.close();
    return exitCode;
}
