#pragma once
// A sound source on a scene object: one clip that plays, loops and stops, with pitch and
// volume the game may change every frame (the engine hum follows the revs), plus one-shots
// that overlap freely. Disabling or destroying the source stops its clip; one-shots play
// out (a button's click survives the scene switch it starts).
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool playOnAwake = false;  // plays whenever the source becomes enabled
    // Spatial sources fade with distance from the AudioListener: full up to minDistance,
    // then as minDistance / distance, silent beyond maxDistance.
    bool spatial = false;
    float minDistance = 5.0f;
    float maxDistance = 150.0f;

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Picks a clip from the AudioClips library by name.
    void setClip(std::string_view clipName);
    void play();
    void stop();
    bool isPlaying() const;
    double time() const;  // seconds into the clip
    // Plays a clip once at volume × volumeScale without touching the main clip.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    void playOneShot(std::string_view clipName, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;

    // Pushes every playing source's pitch, volume and position into the mixer; once a frame.
    static void syncAll();

private:
    AudioMixer::Params params() const;
    void sync();
    void join();

    AudioMixer::Voice voice_;
    bool registered_ = false;
};

}  // namespace engine
