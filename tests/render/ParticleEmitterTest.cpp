/*
 * Drives a single emitter by hand, with no engine running. Each test sets the emitter's public
 * fields, makes particles with emit or by playing, steps time with simulate and reads back what is
 * alive. The fixture is built afresh for each test, so settings don't carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"

using namespace engine;

namespace {

struct EmitterFixture : ::testing::Test {
    Scene scene{"particles"};
    // Bound through the scene above it; members initialise in declaration order, so scene has to
    // stay first.
    ParticleEmitter& emitter = scene.createObject("fx").addComponent<ParticleEmitter>();
};

}  // namespace

TEST_F(EmitterFixture, BurstIsCappedAndParticlesDieAtTheirLifetime) {
    emitter.maxParticles = 10;
    emitter.lifetime = 0.5f;
    emitter.emit(25);
    EXPECT_EQ(emitter.aliveCount(), 10u);
    emitter.emit(-3);  // ignored
    EXPECT_EQ(emitter.aliveCount(), 10u);
    emitter.simulate(0.49f);
    EXPECT_EQ(emitter.aliveCount(), 10u);
    // The age goes from 0.49 s to 0.51 s, across the 0.5 s lifetime.
    emitter.simulate(0.02f);
    EXPECT_EQ(emitter.aliveCount(), 0u);
}

TEST_F(EmitterFixture, ParticlesLeaveWithinTheConeAndFeelGravityAndDrag) {
    emitter.transform().setEulerAngles(Vec3(0, 90, 0));  // forward is +X
    emitter.speed = 4.0f;
    emitter.spread = 10.0f;
    emitter.emit(50);
    for (const auto& p : emitter.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-3f);
        // Cosine falls as the angle grows, so this keeps each particle within 10.5 degrees of +X,
        // half a degree over the spread.
        EXPECT_GT(glm::dot(glm::normalize(p.velocity), Vec3(1, 0, 0)), std::cos(glm::radians(10.5f)));
    }
    emitter.clear();
    // Without spread the particle starts straight along +X, so y speed can only come from gravity.
    emitter.spread = 0.0f;
    emitter.gravity = Vec3(0, -10, 0);
    emitter.drag = 0.5f;
    emitter.emit(1);
    emitter.simulate(0.1f);
    const auto& p = emitter.particles().front();
    EXPECT_LT(p.velocity.y, 0.0f);
    EXPECT_LT(p.velocity.x, 4.0f);  // slowed by drag
    EXPECT_GT(p.position.x, 0.0f);
}

TEST_F(EmitterFixture, ContinuousEmissionFollowsTheRateUntilStopped) {
    emitter.rate = 20.0f;
    // Long enough that none dies in the two simulated seconds: 20 a second for one second leaves
    // about 20, and the count then holds after stop.
    emitter.lifetime = 100.0f;
    emitter.play();
    for (int i = 0; i < 60; ++i) emitter.simulate(1.0f / 60.0f);
    EXPECT_NEAR(double(emitter.aliveCount()), 20.0, 1.0);
    emitter.stop();
    for (int i = 0; i < 60; ++i) emitter.simulate(1.0f / 60.0f);
    EXPECT_NEAR(double(emitter.aliveCount()), 20.0, 1.0);
    EXPECT_FALSE(emitter.isPlaying());
}

TEST_F(EmitterFixture, ColourAndSizeBlendOverLife) {
    emitter.lifetime = 2.0f;
    emitter.startColour = Vec4(1, 0, 0, 1);
    emitter.endColour = Vec4(0, 0, 1, 0);
    emitter.startSize = 1.0f;
    emitter.endSize = 3.0f;
    emitter.emit(1);
    // Half of the 2 s life, so size 1 to 3 gives 2.
    emitter.simulate(1.0f);
    const auto& p = emitter.particles().front();
    EXPECT_NEAR(emitter.colourOf(p).r, 0.5f, 1e-4f);
    EXPECT_NEAR(emitter.colourOf(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(emitter.sizeOf(p), 2.0f, 1e-4f);
}
