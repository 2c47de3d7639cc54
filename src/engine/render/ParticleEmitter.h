#pragma once
// Simple CPU particles drawn as camera-facing billboards: smoke, sparks, dust. Particles
// live in world space, so they trail behind a moving emitter. Simulated in update(), so
// headless runs track them too.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {

class ParticleEmitter : public Component {
public:
    // In the scene's render list while enabled in an active object.
    void onEnable() override;
    void onDisable() override;
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
    };

    // Settings.
    float lifetime = 1.0f;        // seconds
    float speed = 2.0f;           // initial speed along the emitter's forward cone
    float spread = 25.0f;         // cone half-angle, degrees
    float startSize = 0.3f;       // billboard width, metres
    float endSize = 0.8f;
    Vec4 startColour{1, 1, 1, 0.8f};
    Vec4 endColour{1, 1, 1, 0.0f};
    Vec3 gravity{0.0f};           // added to velocity each second (smoke: slightly up)
    float drag = 0.0f;            // fraction of velocity lost per second
    float rate = 0.0f;            // particles per second while playing; 0: bursts only
    size_t maxParticles = 256;
    bool additive = false;        // sparks and glows add light instead of blending
    bool playOnStart = false;

    // Emits n particles at once.
    void emit(int n);
    // Continuous emission on (at `rate`) / off; live particles finish their lives.
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }
    size_t aliveCount() const { return particles_.size(); }
    // Colour and size of a particle at its current age.
    Vec4 colourOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    void start() override;
    void update() override;
    // Advances by dt seconds (update() calls it with the frame's game time).
    void simulate(float dt);

private:
    std::vector<Particle> particles_;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
};

}  // namespace engine
