#pragma once
// Connects the store to the frame loop: a flush at most once a second of real time, a
// flush with a backup at every scene switch, and a last flush when the engine shuts down.
#include "engine/core/Engine.h"

namespace engine {

class Prefs;

class PrefsModule : public EngineModule {
public:
    explicit PrefsModule(Prefs& store) : store_(store) {}
    // Going before its engine, it still saves what is pending.
    ~PrefsModule() override;
    void endFrame() override;
    void beforeSceneSwitch() override;
    void shutdown() override;

private:
    Prefs& store_;
};

}  // namespace engine
