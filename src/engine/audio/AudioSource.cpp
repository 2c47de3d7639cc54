#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// The sources that have been enabled or played: the frame's sync walks these. Joined on the
// main thread only (in onEnable or play), never in the constructor: scenes are built on a
// loader thread.
// How much louder a waiting source must be than one holding a voice to take it over.
constexpr float kKeepVoice = 1.5f;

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
      maxDistance(other.maxDistance),
      dopplerLevel(other.dopplerLevel),
      cutoff(other.cutoff),
      bus(other.bus),
      priority(other.priority) {}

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
    AudioMixer::Params p;
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop;
    p.cutoff = cutoff;
    p.bus = bus;
    p.priority = priority;
    const AudioListener* ear = spatial ? AudioListener::current() : nullptr;
    if (!ear) return p;
    const Vec3 offset = transform().position() - ear->transform().position();
    const float d = glm::length(offset);
    const float near = std::max(0.01f, minDistance);
    float gain = d <= near ? 1.0f : near / d;
    if (d >= maxDistance) gain = 0.0f;
    p.volume *= gain;
    if (d > 1e-3f) {
        const Vec3 dir = offset / d;
        // Part of the way to the side only, so a source beside the listener is not in one ear.
        p.pan = 0.6f * glm::dot(dir, ear->transform().right());
        if (dopplerLevel > 0.0f) {
            // Speeds along the line from the listener to the source, towards each other positive.
            const float c = kSpeedOfSound;
            const float towardsListener = std::clamp(-glm::dot(motion_.velocity(), dir), -0.5f * c, 0.5f * c);
            const float towardsSource = std::clamp(glm::dot(ear->velocity(), dir), -0.5f * c, 0.5f * c);
            const float shift = (c + towardsSource) / (c - towardsListener);
            p.pitch *= 1.0f + dopplerLevel * (shift - 1.0f);
        }
    }
    return p;
}

void AudioSource::voice(const AudioMixer::Params& p) {
    AudioMixer::Params at = p;
    at.startAt = clipTime_;
    voice_ = AudioMixer::play(clip, at);
}

void AudioSource::play() {
    AudioMixer::stop(voice_);
    voice_ = {};
    wanted_ = false;
    clipTime_ = 0.0;
    if (!clip) return;
    join();
    wanted_ = true;
    motion_.reset();
    // A spatial source waits for syncAll to hand it one of the shared voices.
    if (!spatial) voice(params());
}

void AudioSource::stop() {
    AudioMixer::stop(voice_);
    voice_ = {};
    wanted_ = false;
}

bool AudioSource::isPlaying() const {
    if (voice_.valid() || !spatial) return AudioMixer::isPlaying(voice_);
    return wanted_ && clip && (loop || clipTime_ < clip->length());
}

double AudioSource::time() const { return voice_.valid() ? AudioMixer::time(voice_) : (wanted_ ? clipTime_ : 0.0); }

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
        wanted_ = false;
        return;
    }
    clipTime_ = AudioMixer::time(voice_);
    AudioMixer::setParams(voice_, params());
}

// Without a voice the clip's place still moves on, so a car that comes near is picked up
// where its loop would be.
void AudioSource::wait(float dt) {
    if (voice_.valid()) {
        clipTime_ = AudioMixer::time(voice_);
        AudioMixer::stop(voice_);
        voice_ = {};
    }
    if (!clip) return;
    clipTime_ += double(dt) * std::max(0.0f, std::isfinite(pitch) ? pitch : 1.0f);
    if (loop && clip->length() > 0) clipTime_ = std::fmod(clipTime_, clip->length());
    else if (clipTime_ >= clip->length()) wanted_ = false;  // it would have finished by now
}

void AudioSource::syncAll() {
    const float gameDt = Time::deltaTime();
    const float realDt = Time::unscaledDeltaTime();
    if (AudioListener* ear = AudioListener::current()) ear->track(gameDt);
    struct Candidate {
        AudioSource* source;
        AudioMixer::Params params;
        float rank;  // its loudness, a voice it holds counting extra so two close calls do not swap every frame
    };
    static std::vector<Candidate> spatialWanted;
    spatialWanted.clear();
    for (AudioSource* s : activeSources()) {
        // Only a playing source needs its speed; play() starts the measure afresh.
        if (s->spatial && s->wanted_) s->motion_.update(s->transform().position(), gameDt);
        if (!s->spatial || !s->wanted_) {
            s->sync();
            continue;
        }
        if (s->voice_.valid() && !AudioMixer::isPlaying(s->voice_)) {  // its one-shot clip ended
            s->voice_ = {};
            s->wanted_ = false;
            continue;
        }
        const AudioMixer::Params p = s->params();
        spatialWanted.push_back({s, p, p.volume * (s->voice_.valid() ? kKeepVoice : 1.0f)});
    }
    // The most important first, then the loudest at the listener; only the first few matter.
    auto before = [](const Candidate& a, const Candidate& b) {
        if (a.params.priority != b.params.priority) return a.params.priority < b.params.priority;
        return a.rank > b.rank;
    };
    if (spatialWanted.size() > size_t(kSpatialVoices))
        std::nth_element(spatialWanted.begin(), spatialWanted.begin() + kSpatialVoices, spatialWanted.end(), before);
    int voices = 0;
    for (Candidate& c : spatialWanted) {
        AudioSource& s = *c.source;
        if (voices < kSpatialVoices && c.params.volume > 0.0f) {
            ++voices;
            if (s.voice_.valid()) {
                s.clipTime_ = AudioMixer::time(s.voice_);
                AudioMixer::setParams(s.voice_, c.params);
            } else {
                s.voice(c.params);
            }
            continue;
        }
        s.wait(realDt);
    }
}

}  // namespace engine
