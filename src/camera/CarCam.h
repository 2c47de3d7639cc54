#pragma once
// The rig a driving view hangs on. Normally it chases the player's car, easing towards it
// and turning towards the direction of travel; while the player orbits the view (key
// "Touch") and for `secBack` seconds afterwards it rides fixed on the car instead, so the
// chosen angle stays. An in-car rig sits on the car looking forward rather than chasing.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Object;
class RigidBody;
}  // namespace engine

namespace camera {

class CarCam : public engine::Component {
public:
    engine::Ref<engine::Object> rootNode;  // the rig being moved; its own object when unset
    engine::Ref<engine::Object> car;
    engine::Ref<engine::RigidBody> carPhysics;  // from `car` when unset
    int timeLeft = 0;  // seconds before the rig chases again
    int Ok = 0;        // 1 while the countdown runs
    bool insideCam = false;
    float rotationThreshold = 1.0f;  // m/s: slower than this, look along the car, not its velocity
    float cameraStickiness = 10.0f;
    float cameraRotationSpeed = 5.0f;
    int secBack = 30;
    // Where an in-car rig sits, in the car's own space (the driver's eyes).
    engine::Vec3 insidePosition{0.0f};

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDisable() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Lets go of the car and ends any hold at once.
    void Refresh();
    // One chase step towards the car.
    void ResetCam();

private:
    engine::Routine LoseTime();
    void stopCountdown();
    void sitInside(engine::Object& rig, engine::Object& carObject);

    engine::RoutineId countdown_ = 0;
};

}  // namespace camera
