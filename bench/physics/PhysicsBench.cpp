// Cost of one physics step with N of our cars (RigidBody + four WheelColliders) against N
// of Bullet's own btRaycastVehicle cars on the same triangle-mesh ground, in one run.
// Prints its headline figures last, as "name: value".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "physics/TestCar.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float Step = 0.02f;
constexpr float GroundSize = 200.0f;
constexpr float Cell = 2.0f;
constexpr float CruiseSpeed = 3.0f;  // m/s: the cars creep along under a little torque
constexpr float CruiseTorque = 150.0f;
constexpr int Warmup = 50;

std::vector<engine::Vec3> gridPositions(int n) {
    int side = 1;
    while (side * side < n) ++side;
    float spacing = std::min(8.0f, (GroundSize - 40.0f) / float(side));
    std::vector<engine::Vec3> out;
    for (int i = 0; i < n; ++i)
        out.push_back({(float(i % side) - 0.5f * float(side - 1)) * spacing, 0.0f,
                       (float(i / side) - 0.5f * float(side - 1)) * spacing - 20.0f});
    return out;
}

// Holds a slow cruise: torque while below the cruise speed.
class Cruise : public engine::Component {
public:
    physics_test::TestCar car;
    void fixedUpdate() override { car.setMotor(car.forwardSpeed() < CruiseSpeed ? CruiseTorque : 0.0f); }
};

double measureOurs(int cars, int steps) {
    engine::Engine eng;
    auto scene = std::make_unique<engine::Scene>("bench");
    physics_test::buildMeshGround(*scene, GroundSize, Cell);
    for (const engine::Vec3& p : gridPositions(cars)) {
        physics_test::TestCar car = physics_test::buildTestCar(*scene, p);
        car.root->addComponent<Cruise>().car = car;
    }
    engine::Scene* s = scene.get();
    eng.scenes().setActive(std::move(scene));
    auto run = [&](int n) {
        uint64_t target = eng.physicsSteps() + uint64_t(n);
        while (eng.physicsSteps() < target) eng.frame(Step);
    };
    run(Warmup);
    uint64_t before = eng.physicsSteps();
    auto t0 = Clock::now();
    run(steps);
    if (std::getenv("BENCH_DEBUG")) {
        auto* car = s->findComponent<Cruise>();
        std::printf("our car 0: y %.3f speed %.2f\n", car->car.root->transform().position().y, car->car.forwardSpeed());
    }
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    return us / double(eng.physicsSteps() - before);
}

// The same cars built from plain Bullet: a box chassis and a btRaycastVehicle.
struct BulletPeer {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> ground;
    btBoxShape chassisBox{btVector3(0.9f, 0.4f, 2.2f)};
    btCompoundShape chassisShape;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    explicit BulletPeer(int cars) {
        world.setGravity(btVector3(0, -9.81f, 0));
        int n = int(GroundSize / Cell);
        float half = 0.5f * GroundSize;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) vertices.emplace_back(-half + float(x) * Cell, 0.0f, -half + float(z) * Cell);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                int a = z * (n + 1) + x;
                indices.insert(indices.end(), {a, a + n + 1, a + 1, a + 1, a + n + 1, a + n + 2});
            }
        mesh = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)),
                                                            int(vertices.size()), &vertices[0][0], int(sizeof(btVector3)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
        // btDefaultVehicleRaycaster only stands on rigid bodies: a static one of mass 0.
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, groundShape.get());
        world.addRigidBody(ground.get());

        // Same car as ours: 1500 kg, centre of mass 0.2 m above the mounts, 35 kN/m and
        // 4.5 kN·s/m per wheel on a quarter of the mass each.
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0)), &chassisBox);
        // btRaycastVehicle scales its spring and damper by the whole chassis mass.
        tuning.m_suspensionStiffness = 35000.0f / 1500.0f;
        tuning.m_suspensionDamping = 4500.0f / 1500.0f;
        tuning.m_suspensionCompression = 4500.0f / 1500.0f;
        tuning.m_maxSuspensionTravelCm = 25.0f;
        tuning.m_frictionSlip = 1.0f;
        tuning.m_maxSuspensionForce = 60000.0f;
        btVector3 inertia;
        chassisShape.calculateLocalInertia(1500.0f, inertia);
        for (const engine::Vec3& p : gridPositions(cars)) {
            btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y + 0.465f + 0.2f, p.z));
            auto body = std::make_unique<btRigidBody>(1500.0f, nullptr, &chassisShape, inertia);
            body->setWorldTransform(t);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
            v->setCoordinateSystem(0, 1, 2);
            for (int i = 0; i < 4; ++i) {
                // Its spring is unloaded at the rest length, so the rest length grows by the
                // static deflection for the same ride height as ours.
                btVector3 mount(i % 2 ? 0.8f : -0.8f, -0.2f, i < 2 ? 1.3f : -1.3f);
                v->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.125f + 0.105f, 0.34f, tuning, i < 2);
            }
            world.addAction(v.get());
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(v));
        }
    }
    ~BulletPeer() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    void step() {
        for (auto& v : vehicles) {
            float force = v->getCurrentSpeedKmHour() / 3.6f < CruiseSpeed ? CruiseTorque / 0.34f : 0.0f;
            for (int i = 0; i < 4; ++i) v->applyEngineForce(force, i);
        }
        world.stepSimulation(Step, 0);
    }
};

double measurePeer(int cars, int steps) {
    BulletPeer peer(cars);
    for (int i = 0; i < Warmup; ++i) peer.step();
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) peer.step();
    if (std::getenv("BENCH_DEBUG")) {
        const btTransform& t = peer.bodies[0]->getWorldTransform();
        std::printf("peer car 0: contact %d y %.3f speed %.2f manifolds %d\n", int(peer.vehicles[0]->getWheelInfo(0).m_raycastInfo.m_isInContact), t.getOrigin().y(), peer.vehicles[0]->getCurrentSpeedKmHour() / 3.6f,
                    peer.dispatcher.getNumManifolds());
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / double(steps);
}

}  // namespace

int main() {
    const int counts[] = {1, 10, 100, 400};
    struct Row {
        int cars;
        double ours, peer;
    };
    std::vector<Row> rows;
    for (int n : counts) {
        int steps = n >= 100 ? 200 : 1000;
        // Best of three runs each, alternating, so both sides see the same machine state.
        double ours = 1e30, peer = 1e30;
        for (int r = 0; r < 3; ++r) {
            ours = std::min(ours, measureOurs(n, steps));
            peer = std::min(peer, measurePeer(n, steps));
        }
        rows.push_back({n, ours, peer});
        std::printf("%4d cars: ours %9.1f us/step (%6.2f us/car), btRaycastVehicle %9.1f us/step (%6.2f us/car)\n", n, ours,
                    ours / n, peer, peer / n);
    }
    for (const Row& r : rows) std::printf("ratio_%d: %.2f\n", r.cars, r.ours / r.peer);
    for (const Row& r : rows)
        if (r.cars == 100) std::printf("ours_100_us_per_step: %.1f\n", r.ours);
    return 0;
}
