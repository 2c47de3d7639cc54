#pragma once
// A headless driving scene for the car tests: the real engine, Bullet world and key store
// (opened on a temporary folder), static ground pieces, cars from the builder and a test
// driver that feeds the controller the way the input bridge does, once per physics step.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarController.h"
#include "vehicle/CarData.h"

namespace engine {
class RigidBody;
class WheelCollider;
}  // namespace engine

namespace cartest {

// Calls Move with the pedals, selector and steering the game's input bridge would pass:
// accel and footbrake both get the signed throttle, handbrake the brake pedal, parkingbrake
// the handbrake button. Added after the car, so it runs after the controller's own step.
class TestDriver : public engine::Component {
public:
    vehicle::CarController* car = nullptr;
    float steering = 0.0f;
    float throttle = 0.0f;     // -1..1
    float brakePedal = 0.0f;   // 0..1
    float handbrakeButton = 0.0f;
    std::function<void()> beforeMove;  // runs just before Move, each step
    std::function<void()> afterMove;   // runs just after Move, each step

    void fixedUpdate() override;
};

struct Car {
    engine::Object* object = nullptr;
    vehicle::CarController* controller = nullptr;
    engine::RigidBody* body = nullptr;
    TestDriver* driver = nullptr;
    engine::WheelCollider* wheel(int i) const;
    float speedKph() const;
};

class CarTestScene {
public:
    CarTestScene();
    ~CarTestScene();

    engine::Scene& scene() { return *scene_; }
    engine::Engine& engine() { return engine_; }

    // A flat static slab whose top is at y = 0, `size` metres square, centred on `centre`.
    engine::Object& flatGround(float size = 1000.0f, engine::Vec3 centre = {0, 0, 0});
    // A static slab with the given grade along +z (0.05 = 5 % uphill), top surface
    // through the origin.
    engine::Object& slope(float grade, float length = 3000.0f);
    // A static box: world centre, size and Euler angles.
    engine::Object& box(const engine::Vec3& centre, const engine::Vec3& size, const engine::Vec3& eulerDeg = {});

    // The player car by default (keys "CarSpeed", "Revs", ... written); CarHp of the index
    // is taken from `carSpec` unless already stored.
    Car addCar(const vehicle::CarSpec& carSpec, int carIndex, const vehicle::CarBuildOptions& options = {});

    // Installs the scene (awake / onEnable) once; later calls do nothing.
    void activate();
    // Runs headless frames for `seconds` of game time (activating first).
    void run(double seconds);
    // Runs exactly `steps` physics steps.
    void steps(int steps);

private:
    engine::Engine engine_;
    std::unique_ptr<engine::Scene> pending_;
    engine::Scene* scene_ = nullptr;
    std::filesystem::path dataDir_;
    bool active_ = false;
};

// The catalogue shipped with the game (asserts it loads).
const vehicle::CarCatalogue& shippedCatalogue();

// A plain 1.5 t four-wheel-drive test car with no traction control, so the torque the
// controller applies is exactly the stored one.
vehicle::CarSpec plainCar();

}  // namespace cartest
