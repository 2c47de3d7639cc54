/*
 * Keeps three volumes and the background switch in the key store and passes them to the mixer.
 * Both store functions write first and then call applySoundSettings, which reads all four settings
 * back, so the mixer receives values that have been through the checks on reading.
 */
#include "state/SoundSettings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace state {
namespace {

std::string_view keyOf(SoundVolume v) {
    switch (v) {
    case SoundVolume::Effects: return keys::VolumeEffects;
    case SoundVolume::Ambience: return keys::VolumeAmbience;
    default: return keys::VolumeMaster;
    }
}

}  // namespace

float storedVolume(SoundVolume v) {
    const auto& store = engine::prefs();
    const std::string_view key = keyOf(v);
    // A missing key means full volume, whereas a stored 0 is a real choice of silence; this test
    // keeps the two apart.
    if (!store.hasKey(key)) return 1.0f;
    const float f = store.getFloat(key);
    // NaN fails both of clamp's comparisons and would come out unchanged, so it is caught first; a
    // finite 1.7 becomes 1.
    return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 1.0f;
}

void storeVolume(SoundVolume v, float volume) {
    engine::prefs().setFloat(keyOf(v), std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
    applySoundSettings();
}

bool storedPlayInBackground() { return engine::prefs().getInt(keys::PlayInBackground) == 1; }

void storePlayInBackground(bool play) {
    engine::prefs().setInt(keys::PlayInBackground, play ? 1 : 0);
    applySoundSettings();
}

void applySoundSettings() {
    engine::AudioMixer::setMasterVolume(storedVolume(SoundVolume::Master));
    engine::AudioMixer::setBusVolume(engine::AudioMixer::Bus::Effects, storedVolume(SoundVolume::Effects));
    engine::AudioMixer::setBusVolume(engine::AudioMixer::Bus::Ambience, storedVolume(SoundVolume::Ambience));
    // The stored flag says "play" and the engine's says "mute", hence the negation.
    engine::Audio::setMuteWhenUnfocused(!storedPlayInBackground());
}

}  // namespace state
