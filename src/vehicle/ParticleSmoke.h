#pragma once
// Lets a wheel's tyre smoke drive a particle emitter of the scene: the emitter is moved to
// the contact patch and fires puffs there. An empty or destroyed emitter makes no smoke.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEmitter.h"
#include "vehicle/EffectHooks.h"

namespace vehicle {

class ParticleSmoke : public SmokeEmitter {
public:
    explicit ParticleSmoke(engine::ParticleEmitter& emitter) : emitter_(emitter) {}

    void setPosition(const engine::Vec3& world) override {
        if (engine::ParticleEmitter* e = emitter_.get()) e->transform().setPosition(world);
    }
    void emit(int particles) override {
        if (engine::ParticleEmitter* e = emitter_.get()) e->emit(particles);
    }
    void stop() override {
        if (engine::ParticleEmitter* e = emitter_.get()) e->stop();
    }

private:
    engine::Ref<engine::ParticleEmitter> emitter_;
};

}  // namespace vehicle
