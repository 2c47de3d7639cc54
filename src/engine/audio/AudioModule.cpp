#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr int kBlockFrames = 4096;
// The device keeps about this much queued: enough to ride out a slow frame, short enough
// that a horn answers the key within a couple of frames.
constexpr int kTargetQueuedFrames = 2048;
}  // namespace

AudioModule::AudioModule(Options options) : buffer_(2 * kBlockFrames) {
    AudioMixer::reset();
    AudioClips::load();
    if (options.device) {
        device_ = std::make_unique<SdlAudioDevice>();
        if (!device_->ok()) device_.reset();
    }
}

AudioModule::~AudioModule() {
    // The EngineModule base takes it out of its engine's list.
    shutdown();
}

bool AudioModule::deviceOpen() const { return device_ != nullptr; }

void AudioModule::mixFrames(int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        AudioMixer::mix(buffer_.data(), n);
        if (device_) device_->queue(buffer_.data(), n);
        frames -= n;
    }
}

void AudioModule::endFrame() {
    AudioSource::syncAll();
    if (device_) {
        // The device's clock decides: top the queue up to the target.
        const int frameSamples = int(std::ceil(Time::unscaledDeltaTime() * AudioMixer::kSampleRate));
        const int target = std::clamp(2 * frameSamples, kTargetQueuedFrames, 4 * kTargetQueuedFrames);
        mixFrames(target - device_->queuedFrames());
        return;
    }
    owed_ += double(Time::unscaledDeltaTime()) * AudioMixer::kSampleRate;
    const int frames = int(owed_);
    owed_ -= frames;
    mixFrames(frames);
}

void AudioModule::shutdown() {
    AudioMixer::stopAll();
    device_.reset();
}

}  // namespace engine
