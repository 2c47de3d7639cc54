/*
 * Builds the car and the two flat grounds that the physics tests drive on, and sets the car's
 * controls. The builders put objects and components into the caller's Scene; TestCar only keeps
 * pointers to them, so it is usable no longer than they live. The wheel order fixed while building
 * is what the motor, brake and steer setters rely on to tell the axles apart.
 */
#include "physics/TestCar.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"

namespace physics_test {

using namespace engine;

TestCar buildTestCar(Scene& scene, const Vec3& groundPoint, const Quat& rotation, const TestCarParams& params) {
    TestCar car;
    Object& root = scene.createObject("test car");
    root.transform().localRotation = rotation;
    // The offset is rotated with the car, so on a slope the mounts stand off along the surface
    // normal. The default parameters give 0.125 + 0.34 = 0.465 m.
    root.transform().localPosition = groundPoint + rotation * Vec3(0, TestCar::restMountHeight(params), 0);
    car.root = &root;
    car.body = &root.addComponent<RigidBody>();
    car.body->setMass(params.mass);
    car.body->setCenterOfMass(params.centreOfMass);
    auto& box = root.addComponent<BoxCollider>();
    box.size = params.bodySize;
    // Keeps the underside 0.15 above the mount plane whatever the body's height: the default 0.8
    // puts the centre at 0.55.
    box.centre = {0, 0.15f + params.bodySize.y * 0.5f, 0};
    // Front pair first, left before right: the setters test i < 2 for the front axle.
    const Vec3 mounts[4] = {{-params.track / 2, 0, params.wheelBase / 2},
                            {params.track / 2, 0, params.wheelBase / 2},
                            {-params.track / 2, 0, -params.wheelBase / 2},
                            {params.track / 2, 0, -params.wheelBase / 2}};
    for (int i = 0; i < 4; ++i) {
        Object& m = root.createChild("wheel " + std::to_string(i));
        m.transform().localPosition = mounts[i];
        auto& w = m.addComponent<WheelCollider>();
        w.radius = params.radius;
        w.suspensionDistance = params.travel;
        w.spring = params.spring;
        w.damper = params.damper;
        car.wheels[size_t(i)] = &w;
    }
    return car;
}

Object& buildMeshGround(Scene& scene, float size, float cell, float y) {
    Object& o = scene.createObject("mesh ground");
    auto& mesh = o.addComponent<MeshCollider>();
    int n = std::max(1, int(size / cell));
    float half = 0.5f * size;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) mesh.vertices.push_back({-half + float(x) * cell, y, -half + float(z) * cell});
    // Matches the row-by-row order in which the vertices were pushed, n + 1 to a row.
    auto at = [n](int x, int z) { return uint32_t(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Wound so the faces look up (+Y).
            mesh.indices.insert(mesh.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            mesh.indices.insert(mesh.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    return o;
}

Object& buildHeightfieldGround(Scene& scene, float size, float cell, float y) {
    Object& o = scene.createObject("heightfield ground");
    // The field extends from its object's corner, so shifting by half the size centres it.
    o.transform().localPosition = {-0.5f * size, 0, -0.5f * size};
    auto& hf = o.addComponent<HeightfieldCollider>();
    // Samples outnumber cells by one: 200 m in 2 m cells needs 101. Two is the least that makes a
    // cell.
    hf.width = hf.depth = std::max(2, int(size / cell) + 1);
    hf.cellSize = cell;
    hf.heights.assign(size_t(hf.width) * size_t(hf.depth), y);
    return o;
}

// Writes all four wheels, so an axle left out is set to zero and loses any earlier torque.
void TestCar::setMotor(float perWheel, bool front, bool rear) {
    for (int i = 0; i < 4; ++i) wheels[size_t(i)]->motorTorque = (i < 2 ? front : rear) ? perWheel : 0.0f;
}

void TestCar::setBrake(float front, float rear) {
    for (int i = 0; i < 4; ++i) wheels[size_t(i)]->brakeTorque = i < 2 ? front : rear;
}

void TestCar::setSteer(float degrees) {
    wheels[0]->steerAngle = degrees;
    wheels[1]->steerAngle = degrees;
}

float TestCar::speed() const { return glm::length(body->velocity()); }

// Signed, unlike speed(): negative when the car rolls backwards.
float TestCar::forwardSpeed() const { return glm::dot(body->velocity(), root->transform().forward()); }

}  // namespace physics_test
