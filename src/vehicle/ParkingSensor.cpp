#include "vehicle/ParkingSensor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace vehicle {
namespace {

// A sensor mounted inside the bumper first sees its own car; a few steps past it are
// enough for any car shape.
constexpr int MaxOwnHits = 4;
constexpr float StepPast = 0.01f;

}  // namespace

void ParkingSensor::awake() {
    if (!beep) beep = getComponent<engine::AudioSource>();
    ownBody_ = object().getComponentInParent<engine::RigidBody>();
}

float ParkingSensor::obstacleDistance() const {
    auto* world = scene().findSystem<engine::PhysicsWorld>();
    if (!world || distance <= 0.0f) return -1.0f;
    // Behind the car it is mounted on, whichever way the car faces.
    const engine::Vec3 dir = -transform().forward();
    engine::Vec3 origin = transform().position();
    float travelled = 0.0f;
    const engine::RigidBody* own = ownBody_.get();
    for (int i = 0; i <= MaxOwnHits; ++i) {
        engine::RaycastHit hit;
        if (!world->raycast(origin, dir, distance - travelled, hit)) return -1.0f;
        const bool ownCar = own && hit.rigidbody == own;
        if (!ownCar) return travelled + hit.distance;
        travelled += hit.distance + StepPast;
        if (travelled >= distance) return -1.0f;
        origin = origin + dir * (hit.distance + StepPast);
    }
    return -1.0f;
}

void ParkingSensor::update() {
    const float hit = obstacleDistance();
    if (hit < 0.0f) {
        // Nothing behind: no beeping, and the next obstacle starts a fresh interval.
        beepDistance = 0.0f;
        return;
    }
    if (beepDistance > 0.0f)
        beepDistance -= engine::Time::deltaTime();
    else
        beepDistance = hit * 0.5f;
    if (beepDistance <= 0.0f)
        if (engine::AudioSource* s = beep.get()) s->play();
}

void ParkingSensor::remapRefs(const engine::CloneMap& map) {
    map.remap(beep);
    map.remap(ownBody_);
}

}  // namespace vehicle
