#pragma once
// The ears of the scene, normally on the camera: spatial AudioSources fade with their
// distance from the most recently enabled listener and pan towards its side.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    ~AudioListener() override;
    void onEnable() override;
    void onDisable() override;

    // The listener in charge, or null when none is enabled.
    static AudioListener* current();

private:
    bool listening_ = false;
};

}  // namespace engine
