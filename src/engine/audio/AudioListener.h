#pragma once
// The ears of the scene, normally on the camera: spatial AudioSources fade with their
// distance from the most recently enabled listener and pan towards its side.
#include "engine/core/Component.h"
#include "engine/audio/VelocityTracker.h"

namespace engine {

class AudioListener : public Component {
public:
    ~AudioListener() override;
    void onEnable() override;
    void onDisable() override;

    // The listener in charge, or null when none is enabled.
    static AudioListener* current();

    // Its velocity for the Doppler shift, m/s, measured from its movement once a frame.
    Vec3 velocity() const { return motion_.velocity(); }
    void track(float dt);

private:
    bool listening_ = false;
    VelocityTracker motion_;
};

}  // namespace engine
