/*
 * Simulates a capped list of particles. Each update passes the frame time to simulate, which ages
 * and moves the live ones, drops the expired and only then emits, so newcomers find the freed room
 * and start at age zero. Colour and size are not stored but blended from age on request.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace engine {

void ParticleEmitter::onEnable() { RenderList::enter(this); }
void ParticleEmitter::onDisable() { RenderList::leave(this); }

void ParticleEmitter::start() {
    if (playOnStart) play();
}

void ParticleEmitter::emit(int n) {
    if (n <= 0) return;
    if (particles_.capacity() < maxParticles) particles_.reserve(maxParticles);
    const Vec3 origin = transform().position();
    const Quat rot = transform().rotation();
    const float cone = glm::clamp(spread, 0.0f, 180.0f) * math::Deg2Rad;
    for (int i = 0; i < n && particles_.size() < maxParticles; ++i) {
        // Uniform direction within the cone around the emitter's forward axis.
        const float cosT = 1.0f - Random::value() * (1.0f - std::cos(cone));
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = Random::range(0.0f, 2.0f * float(M_PI));
        const Vec3 local(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        // The minimum lifetime keeps age / lifetime from dividing by zero.
        particles_.push_back({origin, rot * local * speed, 0.0f, std::max(lifetime, 1e-3f)});
    }
}

void ParticleEmitter::update() { simulate(Time::deltaTime()); }

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0.0f) return;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 stops a long frame from
    // reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (playing_ && rate > 0.0f) {
        // Carries fractions between frames: at 0.4 particles per frame the third reaches 1.2,
        // emits one and keeps 0.2. Whole particles that do not fit under maxParticles are dropped,
        // not owed.
        emitDebt_ += rate * dt;
        const int n = int(emitDebt_);
        emitDebt_ -= float(n);
        emit(n);
    }
}

Vec4 ParticleEmitter::colourOf(const Particle& p) const {
    const float t = math::clamp01(p.age / p.lifetime);
    return startColour + (endColour - startColour) * t;
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    const float t = math::clamp01(p.age / p.lifetime);
    return startSize + (endSize - startSize) * t;
}

}  // namespace engine
