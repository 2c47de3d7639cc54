#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// The sources that have been enabled or played: the frame's sync walks these. Joined on the
// main thread only (in onEnable or play), never in the constructor: scenes are built on a
// loader thread.
std::vector<AudioSource*>& activeSources() {
    static std::vector<AudioSource*> v;
    return v;
}
}  // namespace

// A copy (clone) starts silent: it shares settings, not the playing voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      pitch(other.pitch),
      volume(other.volume),
      playOnAwake(other.playOnAwake),
      spatial(other.spatial),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance) {}

AudioSource::~AudioSource() {
    AudioMixer::stop(voice_);
    if (registered_) std::erase(activeSources(), this);
}

void AudioSource::join() {
    if (registered_) return;
    registered_ = true;
    activeSources().push_back(this);
}

void AudioSource::setClip(std::string_view clipName) { clip = AudioClips::get(clipName); }

AudioMixer::Params AudioSource::params() const {
    AudioMixer::Params p{volume, pitch, 0.0f, loop};
    const AudioListener* ear = spatial ? AudioListener::current() : nullptr;
    if (!ear) return p;
    const Vec3 offset = transform().position() - ear->transform().position();
    const float d = glm::length(offset);
    const float near = std::max(0.01f, minDistance);
    float gain = d <= near ? 1.0f : near / d;
    if (d >= maxDistance) gain = 0.0f;
    p.volume *= gain;
    // Part of the way to the side only, so a source beside the listener is not in one ear.
    if (d > 1e-3f) p.pan = 0.6f * glm::dot(offset / d, ear->transform().right());
    return p;
}

void AudioSource::play() {
    AudioMixer::stop(voice_);
    voice_ = {};
    if (!clip) return;
    join();
    voice_ = AudioMixer::play(clip, params());
}

void AudioSource::stop() {
    AudioMixer::stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const { return AudioMixer::isPlaying(voice_); }
double AudioSource::time() const { return AudioMixer::time(voice_); }

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioMixer::Params p = params();
    p.volume *= volumeScale;
    p.pitch = pitch;
    p.loop = false;
    AudioMixer::play(std::move(oneShot), p);
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
    playOneShot(AudioClips::get(clipName), volumeScale);
}

void AudioSource::onEnable() {
    join();
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::sync() {
    if (!voice_.valid()) return;
    if (!AudioMixer::isPlaying(voice_)) {
        voice_ = {};
        return;
    }
    AudioMixer::setParams(voice_, params());
}

void AudioSource::syncAll() {
    for (AudioSource* s : activeSources()) s->sync();
}

}  // namespace engine
