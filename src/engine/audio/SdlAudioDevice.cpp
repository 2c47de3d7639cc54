/*
 * Opens SDL's default output and queues float stereo blocks on it. If either opening step fails, a
 * warning is logged and the device id stays 0, which turns the other methods into no-ops, so the
 * program runs on in silence.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

struct SdlAudioDevice::Impl {
    // Set apart from device, so the destructor still shuts the subsystem down when only opening
    // the device failed.
    bool subsystem = false;
    SDL_AudioDeviceID device = 0;
};

SdlAudioDevice::SdlAudioDevice() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio", std::string("no audio output (") + SDL_GetError() + "); playing silently");
        return;
    }
    impl_->subsystem = true;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
    if (impl_->device == 0) {
        log::warn("audio", std::string("cannot open the audio device: ") + SDL_GetError() + "; playing silently");
        return;
    }
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (impl_->device) SDL_CloseAudioDevice(impl_->device);
    if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::ok() const { return impl_->device != 0; }

int SdlAudioDevice::queuedFrames() const {
    // SDL counts bytes; a stereo float frame takes 8.
    return impl_->device ? int(SDL_GetQueuedAudioSize(impl_->device) / (2 * sizeof(float))) : 0;
}

void SdlAudioDevice::queue(const float* stereo, int frames) {
    if (impl_->device && frames > 0 && SDL_QueueAudio(impl_->device, stereo, Uint32(frames) * 2 * sizeof(float)) != 0)
        log::warn("audio", std::string("audio queue failed: ") + SDL_GetError());
}

}  // namespace engine
