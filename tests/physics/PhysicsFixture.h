#pragma once
// Headless scene with the real Bullet world, stepped through engine::Engine so that
// fixedUpdate and the physics step run in their real order.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace physics_test {

class PhysicsFixture : public ::testing::Test {
protected:
    engine::Engine eng;
    std::unique_ptr<engine::Scene> pending = std::make_unique<engine::Scene>("physics test");
    engine::Scene* scene = pending.get();

    void start() { eng.scenes().setActive(std::move(pending)); }
    engine::PhysicsWorld& world() { return scene->system<engine::PhysicsWorld>(); }
    // Runs whole frames until `n` more physics steps have been taken.
    void steps(uint64_t n) {
        uint64_t target = eng.physicsSteps() + n;
        while (eng.physicsSteps() < target) eng.frame(1.0f / 60.0f);
    }
    void seconds(double s) { steps(uint64_t(s / 0.02 + 0.5)); }

    engine::Object& box(const std::string& name, const engine::Vec3& pos, const engine::Vec3& size, float mass = 0.0f,
                        engine::Object* parent = nullptr) {
        engine::Object& o = scene->createObject(name, parent);
        o.transform().localPosition = pos;
        o.addComponent<engine::BoxCollider>().size = size;
        if (mass > 0.0f) o.addComponent<engine::RigidBody>().setMass(mass);
        return o;
    }
    // A flat 400 m square whose top face is at y = 0.
    engine::Object& ground() { return box("ground", {0, -0.5f, 0}, {400, 1, 400}); }
};

}  // namespace physics_test
