#pragma once
// The engine module that feeds Input once per frame, first in the frame. Windowed it pumps
// SDL's event queue (keys, mouse as finger 0, touches, text, gamepads, window events);
// headless it takes only injected events. It can record every event it applies, with its
// frame number, and replay such a file instead of live input.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputEvent.h"
#include "engine/input/TiltStandIn.h"

namespace engine {

class SdlInput;

class InputModule : public EngineModule {
public:
    struct Options {
        bool sdl = false;          // pump SDL events (windowed); false: injected events only
        std::string recordPath;    // write every applied event here
        std::string replayPath;    // apply this file's events at their frames, ignore live input
        bool tiltStandIn = true;   // Left/Right roll the virtual device when no sensor is present
    };

    explicit InputModule(Options options);
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    void pollInput() override;
    void endFrame() override;
    void shutdown() override;

    // Headless entry points: each event takes effect at the next pollInput (the next frame),
    // exactly as if the player had pressed, touched or tilted something.
    static void inject(InputEvent e);
    static void injectKey(Key k, bool down);
    static void injectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void injectText(std::string utf8);
    static void injectAxis(std::string name, float value);
    static void injectAcceleration(Vec3 g);
    static void injectGamepadConnected(bool connected);
    static void injectGamepadButton(GamepadButton b, bool down);
    static void injectGamepadAxis(GamepadAxis a, float value);

    bool replaying() const { return replaying_; }
    // True once every event of the replay file has been applied.
    bool replayFinished() const { return replaying_ && nextReplay_ >= replay_.size(); }
    // The replay file's events that were read (bad lines are skipped and logged).
    size_t replayEventCount() const { return replay_.size(); }
    // Why the replay file could not be read or the recording cannot be written; empty
    // when both are fine. The program refuses to run on it.
    const std::string& fileError() const { return fileError_; }

private:
    void loadReplay(const std::string& path);
    void openRecording(const std::string& path);
    void applyAndRecord(const InputEvent& e, uint64_t frame);

    Options options_;
    std::unique_ptr<SdlInput> sdl_;
    TiltStandIn tilt_;
    bool replaying_ = false;
    std::vector<ParsedInputEvent> replay_;
    size_t nextReplay_ = 0;
    std::ofstream record_;
    bool recordDirty_ = false;
    std::string fileError_;
    std::vector<InputEvent> live_;  // reused each frame
    Vec2 recordedWindowSize_{0.0f};
};

}  // namespace engine
