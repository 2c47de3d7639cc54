#pragma once
// Drives one traffic car: follows the road nodes, picks a branch at random at junctions,
// slows in bends and at junctions, stops at red lights, brakes for the player's car and
// for other traffic in its sensor zone, overtakes a player's car that has blocked it for a
// while, and switches itself off at a dead end or far from the player. The motor always
// gives full torque; the traffic job caps the speed once per frame at `topspeed` (km/h of
// the traffic's own factor, see UCTMath), so slowing down means lowering the cap.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESTrafficLghtCtrl.h"

namespace traffic {

class ESVehicleAI : public engine::Component {
public:
    // Settings (the car template may override them).
    engine::Ref<ESNodeManager> TargetNode;
    std::vector<engine::Ref<engine::WheelCollider>> frontwheel, rearwheel;
    std::vector<engine::Ref<engine::Object>> frontwheelmeshes, rearwheelmeshes;
    float EngineTorque = 0.0f;
    float Brakefroce = 50000.0f;
    float maxsteerangle = 35.0f;
    float turnspeed = 100.0f;
    float SteerBalanceFactor = 0.5f;
    float topspeed = 150.0f;
    float CautiosAngle = 20.0f;
    float CautiosSpeed = 15.0f;
    float smoothtargetspeed = 75.0f;
    bool increasedistcheck = false;
    float DistanceApart = 10.0f;
    bool SmartDelect = true;
    float SpawnDistance = 400.0f;
    bool hasBrakeLights = false;
    std::vector<engine::Ref<engine::Object>> brakeL;

    // Overtaking settings.
    bool EnableAvoid = true;
    engine::Vec3 center{0.0f};
    float sensorsize = 1.5f;
    float fowardDist = 5.5f;
    int SphereCount = 3;
    float SideSensorSize = 0.5f;
    float SideDist = 5.5f;
    float Height = 0.5f;
    float StartSensorPosition = 0.0f;
    float Spacing = 3.3f;

    // Run-time state.
    float backuptopspeed = 150.0f;
    float returnspeedrout = 0.0f;
    bool SpeedClamped = false;
    engine::Ref<ESNodeManager> NextTarget;
    float currentspeed = 0.0f;
    float tempangle = 0.0f;
    float checksharpang = 0.0f;
    float checkfirstdist = 0.0f;
    engine::Vec3 direction{0.0f}, Nextdirection{0.0f};
    float targetangle = 0.0f;
    float OldRot = 0.0f;
    float Brakemul = 0.0f;
    bool Stop = false;
    engine::Ref<ESTrafficLghtCtrl> trafficlightctrl;
    engine::Ref<engine::Object> TriggerObject;
    bool triggerobjectbraking = false;
    bool returntriggerstay = false;
    bool forcereturnspeed = false;
    bool AngleBraking = false;
    bool returnmotor = false;
    bool AvoidObject = false;
    float avoidmul = -1.0f;  // evasive steer starts to the left
    bool SphereIsAvoiding = false;
    bool Sides1Isavoiding = false;
    engine::Ref<engine::RigidBody> CarRb;
    engine::Ref<engine::Object> player;
    // Overtaking wait.
    float CallSensorTimer = 0.0f;
    bool CheckSurronding = false;
    std::vector<engine::Ref<engine::Object>> nearbyvehicles;
    float sidedot = 0.0f;

    ESVehicleAI();
    ESVehicleAI(const ESVehicleAI& other) = default;

    void awake() override;
    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // The speed-restore step: the cap comes back to the base after 1.5 s of calls.
    void ReturnTopseed();
    void CheckDist();
    void Behaviour();
    void Avoid();
    // Takes the car out of the scene: back into the pool, switched off.
    void switchOff();
    // Puts the visible wheels where the wheel colliders are (above a crawl). The traffic
    // job calls it once per frame for every car, with the speed it has just measured; it
    // touches only this car's wheel objects.
    void poseWheels(float speed) const;

    // Contacts of the car's sensor zone (forwarded by its ESVehicleSensor).
    void sensorEnter(engine::Collider& other);
    void sensorStay(engine::Collider& other);
    void sensorExit(engine::Collider& other);

    // Number of times this car has started an overtake (for tests and the log).
    int overtakes() const { return overtakes_; }

private:
    void corneringRule(float angle);
    void findPlayer();
    void steer(float dt);
    void steerBalance();
    void setBrakeLamps(bool on);

    // A car it braked for holds a car until it is 20 m away, which suits a queue; but a car
    // that crossed in front and stopped off to the side (at the next light, say) would hold
    // it for as long as it stands there. Once such a car has left the sensor zone and stands
    // well off the nose for a while, it is let go and ignored for a few seconds.
    void releaseStaleObstacle(engine::Object& obstacle);
    void noteSensorContact(const engine::Object& o);
    bool ignores(const engine::Object& o) const;

    int overtakes_ = 0;
    float obstacleWait_ = 0.0f;
    double obstacleSeenAt_ = -1.0;
    engine::Ref<engine::Object> ignoredCar_;
    float ignoreFor_ = 0.0f;
    bool loggedSideHit_ = false;
    bool lampsOn_ = false;
};

// Sits on the car's sensor zone and hands its contacts to the car's AI (the car's body
// hears every trigger of the car, the zone's own component only the zone's).
class ESVehicleSensor : public engine::Component {
public:
    engine::Ref<ESVehicleAI> ai;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void remapRefs(const engine::CloneMap& map) override { map.remap(ai); }
};

}  // namespace traffic
