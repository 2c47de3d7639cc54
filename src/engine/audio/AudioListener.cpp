#include "engine/audio/AudioListener.h"

#include <algorithm>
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
    std::erase(enabledListeners(), this);
    enabledListeners().push_back(this);
    listening_ = true;
}

void AudioListener::onDisable() {
    std::erase(enabledListeners(), this);
    listening_ = false;
}

AudioListener* AudioListener::current() { return enabledListeners().empty() ? nullptr : enabledListeners().back(); }

}  // namespace engine
