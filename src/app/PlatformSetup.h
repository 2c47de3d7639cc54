#pragma once
// The platform modules the program plugs into the engine, chosen by the command line.
// Headless runs get the same input and audio modules without SDL devices, and no renderer.
#include <memory>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"

namespace app {

// Keyboard/touch/gamepad (SDL events windowed; injected or replayed events headless).
std::unique_ptr<engine::InputModule> makeInputModule(const Options& opt);
// The software mixer (SDL audio device windowed, silent but tracking headless).
std::unique_ptr<engine::EngineModule> makeAudioModule(const Options& opt);
// Runs the windowed frame loop until quit (or --seconds, with --capture); returns the exit code.
int runWindowed(const Options& opt, engine::Engine& engine);
// True once SIGINT or SIGTERM has asked the program to stop (the loop then saves and exits).
bool stopSignalled();

}  // namespace app
