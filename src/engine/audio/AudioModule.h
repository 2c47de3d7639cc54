#pragma once
// The engine module that runs the mixer once per frame, after the frame's work: it pushes
// the sources' settings to their voices and mixes as many samples as the frame lasted (real
// time). With a device the block goes to SDL; headless it is mixed and dropped, so what
// plays, where each clip is and how loud the mix is stay true for tests.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class SdlAudioDevice;

class AudioModule : public EngineModule {
public:
    struct Options {
        bool device = false;  // open the SDL audio device (windowed runs)
    };

    explicit AudioModule(Options options);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    void endFrame() override;
    void shutdown() override;

    bool deviceOpen() const;

private:
    void mixFrames(int frames);

    std::unique_ptr<SdlAudioDevice> device_;
    std::vector<float> buffer_;
    double owed_ = 0.0;  // fractional samples carried to the next frame
};

}  // namespace engine
