#pragma once
// A sound source on a scene object: one clip that plays, loops and stops, with pitch,
// volume and tone the game may change every frame (the engine note follows the revs), plus
// one-shots that overlap freely. Disabling or destroying the source stops its clip;
// one-shots play out (a button's click survives the scene switch it starts).
//
// Spatial sources share a small number of voices: each frame the most important and loudest
// of them at the listener are mixed, the others only keep their place in their clips and
// are picked up there (faded in) when they come near. So a town of 200 cars costs what its
// nearest few do.
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/audio/VelocityTracker.h"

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
    // 1 shifts the pitch by the source's and listener's speeds along the line between them
    // (a car passing by drops in pitch); 0 leaves it.
    float dopplerLevel = 0.0f;
    float cutoff = 0.0f;  // low-pass corner, Hz; 0 = open
    AudioMixer::Bus bus = AudioMixer::Bus::Effects;
    int priority = AudioMixer::kDefaultPriority;

    // How many spatial sources are mixed at once, the rest waiting silently.
    static constexpr int kSpatialVoices = 16;
    static constexpr float kSpeedOfSound = 343.0f;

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

    // Pushes every playing source's pitch, volume and position into the mixer, and hands
    // the spatial voices to the sources that deserve them; once a frame.
    static void syncAll();
    // Whether this source has a voice in the mixer now (a spatial one may be waiting).
    bool voiced() const { return voice_.valid(); }
    // Its velocity as the Doppler shift sees it, m/s, measured from its movement.
    Vec3 velocity() const { return motion_.velocity(); }

private:
    AudioMixer::Params params() const;
    void sync();
    void join();
    void voice(const AudioMixer::Params& p);
    void wait(float dt);

    AudioMixer::Voice voice_;
    bool registered_ = false;
    bool wanted_ = false;       // play() was called and neither stop() nor the clip's end followed
    double clipTime_ = 0.0;     // where the clip is, seconds, while it waits without a voice
    VelocityTracker motion_;
};

}  // namespace engine
