#pragma once
// The program's headless set-up for a benchmark: the store on a scratch folder after a
// first start, the input and audio modules, and an engine.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/prefs/Prefs.h"
#include "state/Starter.h"

namespace bench {

struct HeadlessRun {
    std::filesystem::path dir;
    std::unique_ptr<engine::InputModule> input;
    std::unique_ptr<engine::AudioModule> audio;
    std::unique_ptr<engine::Engine> engine;

    explicit HeadlessRun(const std::string& label) {
        dir = std::filesystem::temp_directory_path() / ("tarmac-bench-" + label + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::prefs().open(dir);
        state::runFirstStart(engine::prefs());
        input = std::make_unique<engine::InputModule>(engine::InputModule::Options{});
        audio = std::make_unique<engine::AudioModule>(engine::AudioModule::Options{});
        engine = std::make_unique<engine::Engine>();
        engine->addModule(input.get());
        engine->addModule(audio.get());
    }
    ~HeadlessRun() {
        engine.reset();
        engine::prefs().close();
        std::filesystem::remove_all(dir);
    }
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;
};

}  // namespace bench
