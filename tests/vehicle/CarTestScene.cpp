/*
 * Sets up, runs and tears down the world the car tests drive in. The scene stays pending while a
 * test adds ground and cars; the first run or steps call activates it, which moves its ownership
 * to the engine, and scene_ keeps pointing at it from then on. During each physics step the driver
 * component passes its public fields to the controller, so a test steers by changing those fields
 * between runs.
 */
#include "vehicle/CarTestScene.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace cartest {

void TestDriver::fixedUpdate() {
    // Without a car neither hook runs, so beforeMove and afterMove stay silent on a
    // computer-driven opponent.
    if (!car) return;
    if (beforeMove) beforeMove();
    car->Move(steering, throttle, throttle, brakePedal, handbrakeButton);
    if (afterMove) afterMove();
}

engine::WheelCollider* Car::wheel(int i) const { return controller->m_WheelColliders[size_t(i)].get(); }

// Uses the full velocity vector, so falling and reversing count too and the result is never
// negative: 10 m/s gives 36.
float Car::speedKph() const { return glm::length(body->velocity()) * 3.6f; }

CarTestScene::CarTestScene() {
    // The process id separates test processes and the counter separates scenes within one, so no
    // two scenes share stored keys.
    static std::atomic<int> counter{0};
    dataDir_ = std::filesystem::temp_directory_path() /
               ("tarmac-car-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so a folder left by an aborted run could otherwise bring its old
    // keys along.
    std::filesystem::remove_all(dataDir_);
    engine::prefs().open(dataDir_);
    engine::prefs().setInt(keys::Drive, 1);  // a driving scene starts in D

    pending_ = std::make_unique<engine::Scene>("car test");
    scene_ = pending_.get();
    scene_->system<engine::PhysicsWorld>();
}

CarTestScene::~CarTestScene() {
    // The engine stops before the store closes, and the store closes before its folder is deleted,
    // so neither works on something already gone.
    engine_.shutdown();
    engine::prefs().close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

engine::Object& CarTestScene::box(const engine::Vec3& centre, const engine::Vec3& size, const engine::Vec3& eulerDeg) {
    engine::Object& o = scene_->createObject("Ground");
    o.transform().localPosition = centre;
    o.transform().localRotation = engine::math::fromEuler(eulerDeg);
    o.addComponent<engine::BoxCollider>().size = size;
    return o;
}

engine::Object& CarTestScene::flatGround(float size, engine::Vec3 centre) {
    // The slab is 1 m thick, so lowering its centre by half a metre puts the top at the given
    // height.
    return box(centre - engine::Vec3(0, 0.5f, 0), {size, 1.0f, size});
}

engine::Object& CarTestScene::slope(float grade, float length) {
    // Grade is rise over run: 0.05 gives atan(0.05), about 2.86 degrees.
    float pitch = std::atan(grade) * engine::math::Rad2Deg;
    // Whichever sign of pitch raises the slab's forward direction.
    if ((engine::math::fromEuler({pitch, 0, 0}) * engine::math::forward()).y * grade < 0) pitch = -pitch;
    const engine::Quat q = engine::math::fromEuler({pitch, 0, 0});
    // Shifts the centre half a thickness along the slab's own normal, not straight down, which
    // keeps the tilted top surface through the origin.
    return box(-(q * engine::math::up()) * 0.5f, {100.0f, 1.0f, length}, {pitch, 0, 0});
}

Car CarTestScene::addCar(const vehicle::CarSpec& carSpec, int carIndex, const vehicle::CarBuildOptions& options) {
    if (!engine::prefs().hasKey(keys::carHp(carIndex)))
        engine::prefs().setFloat(keys::carHp(carIndex), carSpec.fullTorqueOverAllWheels);
    Car car;
    car.object = &vehicle::buildCar(*scene_, carSpec, carIndex, options);
    car.controller = car.object->getComponent<vehicle::CarController>();
    car.body = car.object->getComponent<engine::RigidBody>();
    car.driver = &car.object->addComponent<TestDriver>();
    // The opponent drives itself; nothing else may call its Move.
    car.driver->car = options.ai ? nullptr : car.controller;
    return car;
}

void CarTestScene::activate() {
    // The move below leaves pending_ empty, so a second pass would install a null scene.
    if (active_) return;
    active_ = true;
    engine_.scenes().setActive(std::move(pending_));
}

void CarTestScene::run(double seconds) {
    activate();
    engine_.runFor(seconds);
}

void CarTestScene::steps(int n) {
    activate();
    // Counts physics steps, not frames, so a frame that completes no step simply takes another
    // round. With 100 steps done and n = 5 it runs until 105.
    const uint64_t target = engine_.physicsSteps() + uint64_t(n);
    while (engine_.physicsSteps() < target) engine_.frame(0.02f);
}

const vehicle::CarCatalogue& shippedCatalogue() {
    // Loaded once per process and shared. If loading fails, each call marks the current test as
    // failed and returns an empty catalogue, so callers still get a valid reference.
    static const std::optional<vehicle::CarCatalogue> cat = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath());
    if (!cat) {
        ADD_FAILURE() << "assets/cars.json does not load";
        static const vehicle::CarCatalogue fallback{};
        return fallback;
    }
    return *cat;
}

vehicle::CarSpec plainCar() {
    vehicle::CarSpec carSpec;
    carSpec.name = "Test car";
    carSpec.tractionControl = 0.0f;
    carSpec.fullTorqueOverAllWheels = 2500.0f;
    carSpec.topSpeed = 200.0f;
    carSpec.speedType = vehicle::SpeedType::KPH;
    return carSpec;
}

}  // namespace cartest
