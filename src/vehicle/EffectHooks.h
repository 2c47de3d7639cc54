#pragma once
// What a car's effects drive on the sound and particle side: a sound that can be played
// and stopped, and a smoke emitter that can be placed, fired and stopped. The audio and
// particle modules implement these; until one is plugged in, the feature stays silent.
#include "engine/core/MathUtil.h"

namespace vehicle {

class SoundHook {
public:
    virtual ~SoundHook() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

class SmokeEmitter {
public:
    virtual ~SmokeEmitter() = default;
    virtual void setPosition(const engine::Vec3& world) = 0;
    virtual void emit(int particles) = 0;
    virtual void stop() = 0;
};

}  // namespace vehicle
