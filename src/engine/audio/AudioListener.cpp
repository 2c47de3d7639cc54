#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
std::vector<AudioListener*>& enabledListeners() {
    static std::vector<AudioListener*> v;
    return v;
}
}  // namespace

// Touched on the main thread only (scenes are built on a loader thread, enabled on the main one).
AudioListener::~AudioListener() {
    if (listening_) std::erase(enabledListeners(), this);
}

void AudioListener::onEnable() {
    motion_.reset();
    std::erase(enabledListeners(), this);
    enabledListeners().push_back(this);
    listening_ = true;
}

void AudioListener::onDisable() {
    std::erase(enabledListeners(), this);
    listening_ = false;
}

void AudioListener::track(float dt) { motion_.update(transform().position(), dt); }

AudioListener* AudioListener::current() { return enabledListeners().empty() ? nullptr : enabledListeners().back(); }

}  // namespace engine
