#pragma once
// The driving model of every drivable car, the drag-race opponent included: turns the
// driver's five inputs into steer angles, motor and brake torques on the four wheels, caps
// the speed, holds cruise speed, models gears and revs, adds downforce, runs traction
// control and the skid effects, and tells the rest of the game "CarSpeed" and "Revs".
//
// Order within a physics step: the controller's fixedUpdate (mode keys for the player
// car, or the opponent's own Move) runs before the input bridge's, because the bridge is
// added to the car after the controller and components run in creation order. Move then
// sees the torque, top speed and gears of the current sport and D/R state.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "vehicle/CarData.h"
#include "vehicle/EffectHooks.h"

namespace engine {
class Object;
class RigidBody;
class WheelCollider;
}  // namespace engine

namespace vehicle {

class WheelEffects;

class CarController : public engine::Component {
public:
    // Top speed in R, in the car's own speed unit.
    static constexpr float ReverseTopSpeed = 35.0f;
    static constexpr float MphPerMetrePerSecond = 2.2369363f;
    static constexpr float KphPerMetrePerSecond = 3.6f;

    CarController();

    // Scene-editor configuration.
    bool AI = false;
    // The opponent has crossed the drag strip's finish: it brakes to a stop instead of
    // running on at full throttle.
    bool AIStop = false;
    bool CarPops = false;
    bool BackFire = false;
    engine::Ref<engine::Object> fire;
    std::shared_ptr<SoundHook> pops;
    int CurrentCar = 0;
    CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
    std::array<engine::Ref<engine::WheelCollider>, 4> m_WheelColliders;
    std::array<engine::Ref<engine::Object>, 4> m_WheelMeshes;
    std::array<engine::Ref<WheelEffects>, 4> m_WheelEffects;
    engine::Vec3 m_CentreOfMassOffset{0.0f};
    float m_MaximumSteerAngle = 0.0f;
    float m_SteerHelper = 0.0f;
    float m_TractionControl = 0.0f;
    float m_FullTorqueOverAllWheels = 0.0f;
    float m_ReverseTorque = 0.0f;
    float m_MaxHandbrakeTorque = 0.0f;
    float m_Downforce = 100.0f;
    SpeedType m_SpeedType = SpeedType::MPH;
    float m_Topspeed = 200.0f;
    int NoOfGears = 5;
    float m_RevRangeBoundary = 1.0f;
    float m_SlipLimit = 0.0f;
    float m_BrakeTorque = 0.0f;

    // Read-only state for the car's other parts (engine sound, brake lights, ...).
    float CurrentSpeed() const;  // miles per hour, whatever m_SpeedType says
    float MaxSpeed() const { return m_Topspeed; }
    float CurrentSteerAngle() const { return m_SteerAngle; }
    float Revs() const { return revs_; }
    float AccelInput() const { return accelInput_; }
    float BrakeInput() const { return brakeInput_; }
    int GearNum() const { return m_GearNum; }
    float CurrentTorque() const { return m_CurrentTorque; }

    void start() override;
    void fixedUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    void Move(float steering, float accel, float footbrake, float handbrake, float parkingbrake);
    // Loads the player car's stored torque.
    void CarPower();
    // Shows the exhaust flame for a second (after half a second when `rv`).
    engine::Routine backfire(bool rv);

private:
    void SteerHelper();
    void ApplyDrive(float accel, float footbrake);
    void CapSpeed();
    void ApplyBrakes(float handbrake, float parkingbrake);
    void CalculateGearFactor();
    void CalculateRevs();
    void GearChanging();
    void AddDownForce();
    void CheckForWheelSpin();
    void TractionControl();
    void AdjustTorque(float forwardSlip);
    bool AnySkidSoundPlaying() const;
    float speedFraction() const;
    float unitsPerMetrePerSecond() const;

    // Run-time state.
    float m_SteerAngle = 0.0f;
    int m_GearNum = 0;
    float m_GearFactor = 0.0f;
    float m_OldRotation = 0.0f;
    float m_CurrentTorque = 0.0f;
    engine::Ref<engine::RigidBody> m_Rigidbody;
    float Horsepower = 0.0f;
    int Gears = 0;
    float TopSpeed = 0.0f;
    float StartDownforce = 0.0f;
    float gearRatio = 0.0f;

    float revs_ = 0.0f;
    float accelInput_ = 0.0f;
    float brakeInput_ = 0.0f;
};

}  // namespace vehicle
