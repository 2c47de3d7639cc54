#pragma once
// The SDL2 output: float32 stereo at 44100 Hz, fed by queueing mixed blocks from the main
// thread (no callback, so the mixer needs no lock). Opens only SDL's audio subsystem.
#include <memory>

namespace engine {

class SdlAudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool ok() const;
    // Stereo frames waiting in the device's queue.
    int queuedFrames() const;
    void queue(const float* stereo, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
