#pragma once
// The game's headless set-up for a test that runs a whole scene as the program would: the
// real store on a fresh folder after the first start, the input module (live or replaying
// a file) and the silent mixer, plugged into an engine that is shut down at the end.
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "state/Starter.h"
#include "support/TestStore.h"

namespace test_support {

class HeadlessGame {
public:
    explicit HeadlessGame(const std::string& label, const engine::InputModule::Options& inputOptions = {})
        : store(label), input(inputOptions) {
        eng.addModule(&input);
        eng.addModule(&audio);
        state::runFirstStart(*store);
    }
    ~HeadlessGame() { eng.shutdown(); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    TestStore store;
    engine::InputModule input;
    engine::AudioModule audio{engine::AudioModule::Options{}};
    engine::Engine eng;
};

}  // namespace test_support
