#pragma once
// Lets a car effect that plays and stops a sound (skid, exhaust pops) drive one of the
// scene's sound sources. An empty or destroyed source keeps the effect silent.
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "vehicle/EffectHooks.h"

namespace vehicle {

class SourceSound : public SoundHook {
public:
    explicit SourceSound(engine::AudioSource& source) : source_(source) {}

    void play() override {
        if (engine::AudioSource* s = source_.get()) s->play();
    }
    void stop() override {
        if (engine::AudioSource* s = source_.get()) s->stop();
    }

private:
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace vehicle
