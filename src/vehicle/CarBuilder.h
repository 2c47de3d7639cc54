#pragma once
// Makes a drivable car from its catalogue data: the body (rigid body and box collider),
// four wheel mounts with wheel colliders and skid effects (0 front-left, 1 front-right,
// 2 rear-left, 3 rear-right), placeholder wheel meshes, a hidden exhaust flame and the
// car's controller configured from the data. The spawner and the tests build cars here.
#include <array>
#include <string>

#include "engine/core/MathUtil.h"
#include "vehicle/CarData.h"

namespace engine {
class Object;
class Scene;
class WheelCollider;
}  // namespace engine

namespace vehicle {

struct CarBuildOptions {
    std::string name;      // empty: the car's catalogue name
    bool player = false;   // tag the car "Player"
    bool ai = false;       // the drag-race opponent drives itself (and has no wheel effects)
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1, 0, 0, 0};
};

// Names of the wheel mounts and meshes, in wheel order.
inline constexpr const char* WheelMountNames[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
inline constexpr const char* WheelMeshNames[4] = {"Wheel Mesh FL", "Wheel Mesh FR", "Wheel Mesh RL", "Wheel Mesh RR"};
inline constexpr const char* ExhaustFlameName = "Exhaust Flame";
inline constexpr const char* SkidTrailName = "Skid Trail";

engine::Object& buildCar(engine::Scene& scene, const CarSpec& carSpec, int carIndex, const CarBuildOptions& options = {});

// The parts every car shares, player's or not: the body (rigid body and box collider) and
// the four wheel mounts with their wheel colliders, in wheel order, and the empty objects
// that the wheel visuals hang from.
struct CarChassis {
    engine::Object* car = nullptr;
    std::array<engine::WheelCollider*, 4> wheels{};
    std::array<engine::Object*, 4> wheelMeshes{};
};
CarChassis buildChassis(engine::Scene& scene, const CarSpec& carSpec, const std::string& name,
                        const engine::Vec3& position, const engine::Quat& rotation);

}  // namespace vehicle
