/*
 * Drives a four-wheeled car through Move, which clamps the inputs and then runs the steering,
 * drive, speed, brake, gear, downforce and slip methods in a fixed order. start() keeps the
 * configured torque, downforce, top speed and gear count, and fixedUpdate derives the live values
 * from those copies. For the AI car fixedUpdate also calls Move itself. The torque that
 * TractionControl leaves in m_CurrentTorque is what ApplyDrive uses in the next Move, and the gear
 * picked by GearChanging feeds the next CalculateRevs. Speed, revs and gear are written to the
 * prefs by the player car only.
 */
#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "vehicle/WheelEffects.h"

namespace vehicle {
namespace {

using engine::Vec3;
using engine::math::inverseLerp;
using engine::math::lerp;

float ULerp(float from, float to, float value) { return (1.0f - value) * from + value * to; }

// Bends a linear 0..1 so the revs rise quickly at the start of a gear.
float CurveFactor(float factor) { return 1.0f - (1.0f - factor) * (1.0f - factor); }

// Wheels 0 and 1 are the front pair, 2 and 3 the rear pair. ApplyDrive, ApplyBrakes and the
// steering loop in Move rely on the same order of m_WheelColliders.
constexpr bool isDriven(CarDriveType type, int wheel) {
    switch (type) {
        case CarDriveType::FourWheelDrive: return true;
        case CarDriveType::FrontWheelDrive: return wheel < 2;
        case CarDriveType::RearWheelDrive: return wheel >= 2;
    }
    return false;
}

}  // namespace

CarController::CarController() = default;

float CarController::CurrentSpeed() const {
    engine::RigidBody* rb = m_Rigidbody.get();
    return rb ? glm::length(rb->velocity()) * MphPerMetrePerSecond : 0.0f;
}

float CarController::unitsPerMetrePerSecond() const {
    return m_SpeedType == SpeedType::MPH ? MphPerMetrePerSecond : KphPerMetrePerSecond;
}

// Position of the speed in the car's range. The speed is in mph for both unit types, so a
// KPH car never reaches its last gears or full revs; that is how its gearbox is tuned.
float CarController::speedFraction() const {
    // Written as a negated test so that a NaN top speed is turned away too. The 0 returned lets
    // GearChanging step down to gear 0.
    if (!(m_Topspeed > 0.0f)) return 0.0f;
    return std::abs(CurrentSpeed() / m_Topspeed);
}

// gearRatio must take the boundary as configured, so start() calls this before fixedUpdate begins
// to overwrite m_RevRangeBoundary.
void CarController::CarPower() {
    m_FullTorqueOverAllWheels = engine::prefs().getFloat(keys::carHp(CurrentCar));
    engine::prefs().setInt(keys::NoOfGears, NoOfGears);
    gearRatio = m_RevRangeBoundary;
}

// The order matters: CarPower replaces the player's torque first, then the copies are taken, and
// the AI boost comes last so that the copies stay unboosted.
void CarController::start() {
    if (!AI) CarPower();
    Horsepower = m_FullTorqueOverAllWheels;
    StartDownforce = m_Downforce;
    Gears = NoOfGears;
    TopSpeed = m_Topspeed;

    m_Rigidbody = getComponent<engine::RigidBody>();
    if (m_Rigidbody)
        m_Rigidbody->setCenterOfMass(m_CentreOfMassOffset);
    else
        engine::log::warn("car", object().name + ": no rigid body on the car; it will not drive");
    // The largest float makes even a slight parking brake input far stronger than any motor torque
    // on the rear wheels.
    m_MaxHandbrakeTorque = std::numeric_limits<float>::max();

    // Traction control decides how much torque is there at the start: with 2000 in all and a
    // setting of 0.25 the car begins with 1500, and AdjustTorque then raises it by 2.5 per
    // gripping driven wheel and step.
    m_CurrentTorque = m_FullTorqueOverAllWheels - m_TractionControl * m_FullTorqueOverAllWheels;

    if (AI) {
        m_FullTorqueOverAllWheels = Horsepower * 1.21f;
        m_Downforce = StartDownforce * 1.21f;
        m_Topspeed = TopSpeed;
    }
    // Gives SteerHelper a real heading to compare with in its first step instead of 0.
    m_OldRotation = transform().eulerAngles().y;
}

// Works out the mode-dependent values anew in each step from the copies made in start().
// Multiplying the live fields instead would compound: 1000 would become 1200, then 1440, and so
// on.
void CarController::fixedUpdate() {
    auto& store = engine::prefs();
    if (AI) {
        // Before the start the footbrake of +1 is clamped away: no throttle, no brake.
        if (AIStop)
            Move(0, 0, 0, 1, 0);
        else if (store.getInt(keys::DragStart) == 1)
            Move(0, 1, 0, 0, 0);
        else
            Move(0, 0, 1, 0, 0);
        return;
    }
    if (store.getInt(keys::Sport) == 1) {
        m_FullTorqueOverAllWheels = Horsepower * 1.2f;
        m_Downforce = StartDownforce * 1.2f;
        m_RevRangeBoundary = gearRatio;
    } else {
        m_FullTorqueOverAllWheels = Horsepower;
        m_Downforce = StartDownforce;
        // Outside Sport the lower boundary squeezes the rev range: a configured 0.9 becomes 0.3,
        // so gear 0 tops out at 0.3 instead of 0.9.
        m_RevRangeBoundary = gearRatio / 3.0f;
    }
    if (store.getInt(keys::Drive) != 0) {
        m_Topspeed = TopSpeed;
        NoOfGears = Gears;
    } else {
        m_Topspeed = ReverseTopSpeed;
        // With one gear GearChanging steps down one gear per call until it reaches 0, so coming
        // from gear 3 takes three steps.
        NoOfGears = 1;
    }
}

// The sequence is part of the behaviour. ApplyBrakes follows ApplyDrive and writes brakeTorque on
// all wheels, so its values are the ones that stand. The revs are worked out before the gear
// changes, and TractionControl runs last, so its correction acts on the thrust of the next call.
void CarController::Move(float steering, float accel, float footbrake, float handbrake, float parkingbrake) {
    // Puts the visible wheels where the colliders are before the new steer angle is set. A wheel
    // lacking its collider or its mesh is skipped.
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* wheel = m_WheelColliders[i].get();
        engine::Object* mesh = m_WheelMeshes[i].get();
        if (!wheel || !mesh) continue;
        Vec3 position;
        engine::Quat rotation;
        wheel->getWorldPose(position, rotation);
        mesh->transform().setPosition(position);
        mesh->transform().setRotation(rotation);
    }

    // NaN inputs count as released.
    auto clampOr0 = [](float v, float lo, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi); };
    steering = clampOr0(steering, -1.0f, 1.0f);
    accel = accelInput_ = clampOr0(accel, 0.0f, 1.0f);
    // The footbrake comes in as -1..0 and is turned into 0..1 here: -0.6 becomes 0.6, while a
    // positive value counts as no braking.
    footbrake = brakeInput_ = -clampOr0(footbrake, -1.0f, 0.0f);
    handbrake = clampOr0(handbrake, 0.0f, 1.0f);
    parkingbrake = clampOr0(parkingbrake, 0.0f, 1.0f);

    m_SteerAngle = steering * m_MaximumSteerAngle;
    for (int i = 0; i < 2; ++i)
        if (engine::WheelCollider* w = m_WheelColliders[i].get()) w->steerAngle = m_SteerAngle;

    SteerHelper();
    ApplyDrive(accel, footbrake);
    CapSpeed();
    ApplyBrakes(handbrake, parkingbrake);
    CalculateRevs();
    GearChanging();
    AddDownForce();
    CheckForWheelSpin();
    TractionControl();
}

// Turns the velocity along with part of the body's turn, so the car slides less in a bend. If the
// yaw goes from 90 to 92 and m_SteerHelper is 0.5, turnAdjust is 1. An early return leaves
// m_OldRotation alone, so the first step back on four wheels is compared with the yaw from before
// the jump.
void CarController::SteerHelper() {
    engine::RigidBody* rb = m_Rigidbody.get();
    if (!rb) return;
    for (auto& ref : m_WheelColliders) {
        engine::WheelCollider* w = ref.get();
        engine::WheelHit hit;
        // A wheel in the air gives the car nothing to turn its momentum with.
        if (!w || !w->getGroundHit(hit) || hit.normal == Vec3(0.0f)) return;
    }
    const float yaw = transform().eulerAngles().y;
    // A jump across 0/360 degrees is not a turn; skip that one step.
    if (std::abs(m_OldRotation - yaw) < 10.0f) {
        const float turnAdjust = (yaw - m_OldRotation) * m_SteerHelper;
        rb->setVelocity(engine::math::angleAxis(turnAdjust, engine::math::up()) * rb->velocity());
    }
    m_OldRotation = yaw;
}

void CarController::ApplyDrive(float accel, float footbrake) {
    // The driven wheels share the thrust, so the sum is the same for every drive type: 1000 gives
    // 250 on each of four wheels or 500 on each of two.
    const float thrust = accel * m_CurrentTorque;
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* w = m_WheelColliders[i].get();
        if (!w) continue;
        switch (m_CarDriveType) {
            case CarDriveType::FourWheelDrive: w->motorTorque = thrust / 4.0f; break;
            case CarDriveType::FrontWheelDrive: w->motorTorque = i < 2 ? thrust / 2.0f : 0.0f; break;
            case CarDriveType::RearWheelDrive: w->motorTorque = i >= 2 ? thrust / 2.0f : 0.0f; break;
        }
    }
    engine::RigidBody* rb = m_Rigidbody.get();
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* w = m_WheelColliders[i].get();
        if (!w) continue;
        const Vec3 velocity = rb ? rb->velocity() : Vec3(0.0f);
        // Below 5 mph, or when the velocity points 50 degrees or more away from the nose, the
        // footbrake asks for reverse instead of braking.
        const bool movingForwards =
            CurrentSpeed() > 5.0f && engine::math::angle(transform().forward(), velocity) < 50.0f;
        if (movingForwards) {
            w->brakeTorque = m_BrakeTorque * footbrake;
        } else if (footbrake > 0.0f) {
            w->brakeTorque = 0.0f;
            // Replaces the thrust set above, on undriven wheels as well. A reverse torque of 500
            // and a footbrake of 0.5 give -250 on each wheel.
            w->motorTorque = -m_ReverseTorque * footbrake;
        }
    }
}

void CarController::CapSpeed() {
    engine::RigidBody* rb = m_Rigidbody.get();
    if (!rb) return;
    const Vec3 velocity = rb->velocity();
    const float v = glm::length(velocity);
    // The stored speed is in metres per second. Below 0.28, about 1 km/h, it reads as 0, so a
    // standing car doesn't show physics jitter.
    if (!AI) engine::prefs().setFloat(keys::CarSpeed, v > 0.28f ? v : 0.0f);

    const float factor = unitsPerMetrePerSecond();
    const float s = v * factor;
    // Scales the whole vector, which keeps the direction of travel. A limit of 200 mph is 200 /
    // 2.2369 = 89.4 m/s. The test on v avoids dividing by zero.
    if (v > 0.0f && s > m_Topspeed) rb->setVelocity(velocity / v * (m_Topspeed / factor));

    // Both thresholds are in the car's own unit, like s. As s was measured before the cap, the cap
    // and the cruise control can't both act in one step. The cruise speed in the prefs is applied
    // as metres per second.
    const float cruiseFrom = m_SpeedType == SpeedType::MPH ? 14.0f : 24.0f;
    auto& store = engine::prefs();
    // The player's cruise control is no business of the drag-race opponent.
    if (!AI && store.getInt(keys::CruiseC) == 1 && s > cruiseFrom && s <= m_Topspeed)
        rb->setVelocity(velocity / v * store.getFloat(keys::CruiseCSpeed));
}

void CarController::ApplyBrakes(float handbrake, float parkingbrake) {
    for (auto& ref : m_WheelColliders)
        if (engine::WheelCollider* w = ref.get()) w->brakeTorque = handbrake > 0.0f ? handbrake * m_BrakeTorque : 0.0f;
    // Rear wheels only. The parking brake wins over the pedal, and below 0.8 the pedal's share set
    // above is taken back: with a brake torque of 2000, 0.5 gives 1000 in front and 0 behind,
    // while 0.9 gives 1800 on all four.
    for (int i = 2; i < 4; ++i) {
        engine::WheelCollider* w = m_WheelColliders[i].get();
        if (!w) continue;
        if (parkingbrake > 0.0f)
            w->brakeTorque = parkingbrake * m_MaxHandbrakeTorque;
        else if (handbrake < 0.8f)
            w->brakeTorque = 0.0f;  // a light pedal brakes the front wheels only
    }
}

// Finds how far the speed has come through the current gear's band and eases m_GearFactor towards
// it. In gear 2 of 5 the band is 0.4 to 0.6, so a speed fraction of 0.5 aims at 0.5. With a step
// of 0.02 s a tenth of the gap is closed each time, which keeps the revs from jumping at a shift.
void CarController::CalculateGearFactor() {
    const float n = float(std::max(NoOfGears, 1));
    const float f = speedFraction();
    const float target = engine::math::clamp01(inverseLerp(m_GearNum / n, (m_GearNum + 1) / n, f));
    m_GearFactor = lerp(m_GearFactor, target, engine::Time::deltaTime() * 5.0f);
}

void CarController::CalculateRevs() {
    CalculateGearFactor();
    // Higher gears start and end at higher revs. For gear 2 of 5 and a boundary of 0.9, the lower
    // end is 0.9 * 0.64 = 0.576 and the upper end 0.6 * 0.9 + 0.4 = 0.94. A gear factor of 0.5
    // then gives 0.758.
    const float gearNumFactor = m_GearNum / float(std::max(NoOfGears, 1));
    const float revsRangeMin = ULerp(0.0f, m_RevRangeBoundary, CurveFactor(gearNumFactor));
    const float revsRangeMax = ULerp(m_RevRangeBoundary, 1.0f, gearNumFactor);
    revs_ = ULerp(revsRangeMin, revsRangeMax, m_GearFactor);
    if (!AI && revs_ >= 0.1f) engine::prefs().setFloat(keys::Revs, revs_);
}

// Gears run from 0 to n - 1, and each covers an equal share of the speed range. Both limits come
// from the gear held on entry, so one call shifts by one gear at most. In gear 2 of 5 the car
// shifts down below 0.4 and up above 0.6.
void CarController::GearChanging() {
    const int n = std::max(NoOfGears, 1);
    const int oldGear = m_GearNum;
    const float f = speedFraction();
    const float upshiftLimit = float(oldGear + 1) / float(n);
    const float downshiftLimit = float(oldGear) / float(n);
    auto& store = engine::prefs();

    if (oldGear >= 1 && f < downshiftLimit) {
        --m_GearNum;
        if (!AI) {
            // The write at the end leaves out gear 0, so a drop from 1 to 0 is stored here.
            store.setInt(keys::Gear, m_GearNum);
            if (store.getInt(keys::Sport) == 1 && CarPops) {
                if (pops) pops->play();
                if (BackFire) startRoutine(backfire(false));
            }
        }
    }
    if (f > upshiftLimit && m_GearNum < n - 1) ++m_GearNum;
    if (!AI && m_GearNum >= 1) store.setInt(keys::Gear, m_GearNum);
}

engine::Routine CarController::backfire(bool rv) {
    if (rv) co_await engine::waitSeconds(0.5f);
    if (engine::Object* f = fire.get()) f->setActive(true);
    co_await engine::waitSeconds(1.0f);
    // The object is looked up again after the wait, so no raw pointer is held while the routine is
    // suspended.
    if (engine::Object* f = fire.get()) f->setActive(false);
}

void CarController::AddDownForce() {
    engine::RigidBody* rb = m_Rigidbody.get();
    if (!rb) return;
    // Pushes along the car's own down axis, in proportion to its speed: a downforce of 100 at 30
    // m/s makes 3000.
    rb->addForce(-transform().up() * m_Downforce * glm::length(rb->velocity()));
}

bool CarController::AnySkidSoundPlaying() const {
    for (auto& e : m_WheelEffects)
        if (e && e->PlayingAudio) return true;
    return false;
}

void CarController::CheckForWheelSpin() {
    if (AI) return;
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* w = m_WheelColliders[i].get();
        WheelEffects* fx = m_WheelEffects[i].get();
        if (!w || !fx) continue;
        engine::WheelHit hit;
        if (!w->getGroundHit(hit)) hit = engine::WheelHit{};  // in the air nothing slips
        if (std::abs(hit.forwardSlip) >= m_SlipLimit || std::abs(hit.sidewaysSlip) >= m_SlipLimit) {
            fx->EmitTyreSmoke();
            // One wheel's skid sound serves the whole car. The other slipping wheels just smoke,
            // and one of them can take over once the playing wheel grips again and stops its
            // sound.
            if (!AnySkidSoundPlaying()) fx->PlayAudio();
            continue;
        }
        if (fx->PlayingAudio) fx->StopAudio();
        fx->EndSkidTrail();
    }
}

void CarController::TractionControl() {
    for (int i = 0; i < 4; ++i) {
        if (!isDriven(m_CarDriveType, i)) continue;
        engine::WheelCollider* w = m_WheelColliders[i].get();
        if (!w) continue;
        engine::WheelHit hit;
        if (!w->getGroundHit(hit)) hit = engine::WheelHit{};
        // Runs once per driven wheel, so with four-wheel drive the torque can change by four times
        // the amount in AdjustTorque in one step.
        AdjustTorque(hit.forwardSlip);
    }
}

// The fall stops once the torque is below zero, after which it climbs again even while slipping.
// The min also brings the torque back down after Sport is switched off, as
// m_FullTorqueOverAllWheels is lower then. Slip counts here only when positive.
void CarController::AdjustTorque(float forwardSlip) {
    if (forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0.0f)
        m_CurrentTorque -= 10.0f * m_TractionControl;
    else
        m_CurrentTorque = std::min(m_CurrentTorque + 10.0f * m_TractionControl, m_FullTorqueOverAllWheels);
}

// Points the references of a cloned car at the clone's own parts. A new Ref member has to be added
// here, or the clone keeps acting on the source car.
void CarController::remapRefs(const engine::CloneMap& map) {
    map.remap(fire);
    for (auto& r : m_WheelColliders) map.remap(r);
    for (auto& r : m_WheelMeshes) map.remap(r);
    for (auto& r : m_WheelEffects) map.remap(r);
    map.remap(m_Rigidbody);
}

}  // namespace vehicle
