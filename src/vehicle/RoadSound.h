#pragma once
// The sound of a car on the road. The player's car: the tyres' rolling rumble, rising with
// the speed and changing on grass and kerbs; the skid squeal scaled by how hard the tyres
// slide; the wind, which grows with the speed; a thump when the car lands hard; and a knock
// or a crunch for a collision by how hard it hits (the sparks are CarCollisionFX's). A
// traffic car: its tyres' rumble only, placed in the world.
#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Collider;
class Object;
class RigidBody;
class WheelCollider;
}  // namespace engine

namespace vehicle {

class CarController;

enum class RoadSurface { Road, Grass, Kerb };

class RoadSound : public engine::Component {
public:
    static constexpr float BumpSpeed = 1.5f;    // m/s of closing speed: below it a touch is silent
    static constexpr float CrunchSpeed = 6.0f;  // from here a collision crunches
    static constexpr float LandingSpeed = 2.5f; // m/s downwards at touch-down that thumps
    static constexpr float AirborneSeconds = 0.15f;

    std::array<engine::Ref<engine::WheelCollider>, 4> wheels;
    float slipLimit = 0.4f;  // the slip from which the tyres squeal
    engine::Ref<engine::RigidBody> body;
    engine::Ref<engine::AudioSource> rumble, wind, hits;
    std::array<engine::Ref<engine::AudioSource>, 4> skids;
    // What the ground under a wheel is; unset, everything is road.
    std::function<RoadSurface(const engine::Collider*)> surfaceOf;

    // Adds the sources (on a child "Road Sound") and the component to the player's car.
    static RoadSound& addTo(engine::Object& car, CarController& controller);
    // The rumble alone, as a sound in the world, for a car without a controller.
    static RoadSound& addToTraffic(engine::Object& car, const std::array<engine::WheelCollider*, 4>& wheels);

    RoadSurface surface() const { return surface_; }

    void awake() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    RoadSurface surface_ = RoadSurface::Road;
    std::array<float, 4> airborne_{};
    float fallSpeed_ = 0.0f;  // the body's downward speed while in the air, m/s
    float sinceHit_ = 1.0f;
};

}  // namespace vehicle
