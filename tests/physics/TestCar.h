#pragma once
// A plain four-wheel test car for the physics tests and the physics benchmark: a box body
// and four WheelCollider mounts (0 front left, 1 front right, 2 rear left, 3 rear right).
#include <array>

#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace physics_test {

struct TestCarParams {
    float mass = 1500.0f;
    float wheelBase = 2.6f;
    float track = 1.6f;
    float radius = 0.34f;
    float travel = 0.25f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    engine::Vec3 bodySize{1.8f, 0.8f, 4.4f};
    engine::Vec3 centreOfMass{0.0f, 0.2f, 0.0f};
};

struct TestCar {
    engine::Object* root = nullptr;
    engine::RigidBody* body = nullptr;
    std::array<engine::WheelCollider*, 4> wheels{};

    // Height of the wheel mounts above the ground when the car rests.
    static float restMountHeight(const TestCarParams& s) { return s.travel * 0.5f + s.radius; }
    void setMotor(float perWheel, bool front = true, bool rear = true);
    void setBrake(float front, float rear);
    void setSteer(float degrees);
    float speed() const;
    float forwardSpeed() const;
};

// A flat triangle-mesh ground of size × size metres in square cells, centred on the
// origin with its surface at height y.
engine::Object& buildMeshGround(engine::Scene& scene, float size, float cell, float y = 0.0f);
// A flat heightfield ground of the same extent with its surface at height y.
engine::Object& buildHeightfieldGround(engine::Scene& scene, float size, float cell, float y = 0.0f);

// Builds the car with its mounts `restMountHeight` above `groundPoint`, resting.
TestCar buildTestCar(engine::Scene& scene, const engine::Vec3& groundPoint, const engine::Quat& rotation = {1, 0, 0, 0},
                     const TestCarParams& params = {});

}  // namespace physics_test
