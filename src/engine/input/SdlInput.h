#pragma once
// SDL's side of input: pumps the event queue, turns keys, mouse, fingers, text and game
// controllers into InputEvents and window events into InputState's window flags. It opens
// the events, game-controller and sensor subsystems only; whoever opens the window opens video.
#include <memory>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputState;

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    bool ok() const;
    // Appends this frame's input events to `out`; window events go straight to `window`.
    void poll(std::vector<InputEvent>& out, InputState& window);
    // True while the active gamepad streams its accelerometer.
    bool hasAccelerometer() const;
    // A gamepad accelerometer reading (SDL: m/s², the reaction to gravity, +y out of the
    // pad's face, +z towards the player) as Input's acceleration: gravity in g, in the frame
    // of a phone lying face up, so a level pad reads (0, 0, -1).
    static Vec3 padAccelerationToG(const float metresPerSecond2[3]);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
