#pragma once
// The game's headless set-up for a test that runs a whole scene as the program would: the
// real store on a fresh folder after the first start, the input module (live or replaying
// a file) and the silent mixer, plugged into an engine that is shut down at the end.
#include <memory>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputModule.h"
#include "scenes/MapScene.h"
#include "state/Starter.h"
#include "support/TestStore.h"

namespace test_support {

// A test-case name from a map's name ("HILL TOWN" -> "HILL_TOWN"), for a table of maps:
// any param with a `name`.
template <class Info>
std::string mapCaseName(const Info& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
}

class HeadlessGame {
public:
    explicit HeadlessGame(const std::string& label, const engine::InputModule::Options& inputOptions = {})
        : store(label), input(inputOptions) {
        eng.addModule(&input);
        eng.addModule(&audio);
        state::runFirstStart(*store);
    }
    ~HeadlessGame() { eng.shutdown(); }

    // Map scene `sceneIndex` built from its shipped file as the game builds it, made the
    // active scene and run three frames; nullptr when the map does not build.
    engine::Scene* startMap(int sceneIndex) {
        std::string name = "map";
        for (const scenes::MapSceneEntry& e : scenes::MapScenes)
            if (e.scene == sceneIndex) name = e.name;
        auto s = std::make_unique<engine::Scene>(name, sceneIndex);
        if (!scenes::buildMapScene(*s, sceneIndex, scenes::mapPath(sceneIndex))) return nullptr;
        engine::Scene& scene = eng.scenes().setActive(std::move(s));
        eng.runFrames(3);
        return &scene;
    }
    engine::Scene* startMountainCity() { return startMap(2); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    TestStore store;
    engine::InputModule input;
    engine::AudioModule audio{engine::AudioModule::Options{}};
    engine::Engine eng;
};

}  // namespace test_support
