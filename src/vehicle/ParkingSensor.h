#pragma once
// The reversing sensor at the back of the car: it looks behind the car for an obstacle and
// beeps at an interval of half the distance in seconds (every 2 s at 4 m, every 0.5 s at
// 1 m). Silent when nothing is in range. Shown only while R is selected.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class RigidBody;
}  // namespace engine

namespace vehicle {

class ParkingSensor : public engine::Component {
public:
    float distance = 4.0f;  // how far behind the sensor it looks, m
    engine::Ref<engine::AudioSource> beep;
    float beepDistance = 0.0f;  // seconds until the next beep

    // Distance to the nearest obstacle behind the sensor within `distance`, or a negative
    // value when there is none. The car carrying the sensor is not an obstacle.
    float obstacleDistance() const;

    void awake() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    engine::Ref<engine::RigidBody> ownBody_;
};

}  // namespace vehicle
