/*
 * Turns the pedal, gear and light values held in the prefs, plus the steering input, into one Move
 * call on the car's controller per fixed step. The controller and the speed unit are fetched on
 * waking, the model's parts at start. Within a step the pedals are read before Move, and h is set
 * before the steering-wheel model is turned, since both use the fresh values. Lights, sensor, wing
 * and speed readout follow the same prefs.
 */
#include "vehicle/CarUserControl.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/Text.h"
#include "state/ControlBindings.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"
#include "vehicle/RearWing.h"

namespace vehicle {
namespace {

// Part names the car model builder gives the light groups and the steering wheel.
constexpr std::string_view DrlName = "DRL";
constexpr std::string_view LowBeamName = "LowBeam";
constexpr std::string_view HighBeamName = "HighBeam";
constexpr std::string_view ReverseLightsName = "ReverseLights";
constexpr std::string_view BrakeLightsName = "BrakeLights";
constexpr std::string_view SteeringWheelName = "SteeringWheel";

// Tilt below this much sideways acceleration (g) is a hand's tremble, not steering.
constexpr float TiltDeadZone = 0.04f;
constexpr float TiltGain = 1.6f;
// Degrees the steering-wheel model turns at full lock of the input.
constexpr float WheelModelLock = 200.0f;

// Depth-first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The root's own name is not tested.
engine::Object* findDescendant(const engine::Object& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (child->name == name) return child.get();
        if (engine::Object* o = findDescendant(*child, name)) return o;
    }
    return nullptr;
}

// A group that already has entries is kept, and a part the model lacks leaves its group empty,
// which showGroup then skips.
void fillGroup(CarUserControl::ObjectList& group, const engine::Object& car, std::string_view name) {
    if (!group.empty()) return;
    if (engine::Object* o = findDescendant(car, name)) group.emplace_back(o);
}

void showGroup(const CarUserControl::ObjectList& group, int key) {
    if (group.empty()) return;
    for (const auto& ref : group)
        if (engine::Object* o = ref.get()) o->setActive(key != 0);
}

}  // namespace

void CarUserControl::awake() {
    m_Car = getComponent<CarController>();
    SetMetrics();
}

void CarUserControl::start() { findModelParts(); }

void CarUserControl::findModelParts() {
    // The model may be added to the car after this component, so the parts are looked up
    // once everything of the scene exists.
    const bool noLights = DRL.empty() && LowBeam.empty() && HighBeam.empty() && ReverseLights.empty() &&
                          BrakeLights.empty();
    // One group assigned beforehand is enough to turn off the search for all five, and Lights then
    // keeps the value it was given.
    if (noLights) {
        fillGroup(DRL, object(), DrlName);
        fillGroup(LowBeam, object(), LowBeamName);
        fillGroup(HighBeam, object(), HighBeamName);
        fillGroup(ReverseLights, object(), ReverseLightsName);
        fillGroup(BrakeLights, object(), BrakeLightsName);
        if (!DRL.empty() || !LowBeam.empty() || !HighBeam.empty() || !ReverseLights.empty() || !BrakeLights.empty())
            Lights = true;
    }
    if (!SteeringWheel) {
        if (engine::Object* wheel = findDescendant(object(), SteeringWheelName)) {
            SteeringWheel = wheel;
            HasSteeringWheel = true;
        }
    }
}

// Zero selects km/h and any other value mph. The factor is kept, so a changed setting takes effect
// once this is called again.
void CarUserControl::SetMetrics() {
    MetricsMultiplyer =
        engine::prefs().getInt(keys::Metrics) == 0 ? fmt::KmhPerMetrePerSecond : fmt::MphPerMetrePerSecond;
}

void CarUserControl::carDriveCheck() {
    auto& store = engine::prefs();
    const bool sliders = store.getInt(keys::Pedals) != 0;
    const int throttle = store.getInt(keys::Acc);
    // With buttons an analog pedal (a pad's trigger) still writes its travel; a button
    // press leaves none, and then the pedal is fully down.
    const float push = store.getFloat(keys::PedalPush);
    const float pushBrk = store.getFloat(keys::PedalPushBrk);
    // Compared with zero rather than tested for being positive, because reverse travel is
    // negative.
    const bool analogThrottle = sliders || push != 0.0f;
    const bool analogBrake = sliders || pushBrk > 0.0f;
    if (throttle == 1) {
        // Without Sport the throttle tops out at 0.62: a travel of 0.4 passes as 0.4, 0.8 is cut
        // to 0.62, and a plain button press gives 0.62. With sliders a travel of 0 stays 0 instead
        // of counting as a press.
        const float limit = store.getInt(keys::Sport) == 1 ? 1.0f : 0.62f;
        acc = analogThrottle ? std::clamp(push, 0.0f, limit) : limit;
    } else if (throttle == -1) {
        acc = analogThrottle ? std::clamp(push, -1.0f, 0.0f) : -1.0f;
    } else {
        acc = 0.0f;
    }
    if (store.getInt(keys::Brk) == 1)
        bkk = analogBrake ? std::clamp(pushBrk, 0.0f, 1.0f) : 1.0f;
    else
        bkk = 0.0f;
}

void CarUserControl::setLights() {
    if (!Lights) return;
    auto& store = engine::prefs();
    showGroup(DRL, store.getInt(keys::DRL));
    showGroup(LowBeam, store.getInt(keys::LowBeam));
    showGroup(HighBeam, store.getInt(keys::HighBeam));
    showGroup(ReverseLights, store.getInt(keys::ReverseL));
    // Follows the pressed flag rather than bkk, so a light touch of the pedal lights them as well.
    showGroup(BrakeLights, store.getInt(keys::Brk));
}

void CarUserControl::setSensor() {
    if (!hasSensor) return;
    if (engine::Object* s = sensor.get()) s->setActive(engine::prefs().getInt(keys::ReverseL) != 0);
}

void CarUserControl::WingCheck() {
    if (!HasWing) return;
    if (RearWing* w = wing.get()) w->setBool("on", engine::prefs().getInt(keys::Sport) == 1);
}

std::string CarUserControl::speedText(float metresPerSecond) const {
    return fmt::digitalSpeed(metresPerSecond, MetricsMultiplyer);
}

void CarUserControl::fixedUpdate() {
    auto& store = engine::prefs();
    carDriveCheck();
    setLights();
    setSensor();
    GasInput = acc;
    BreakInput = bkk;
    ParkInput = float(store.getInt(keys::HandB));

    // A pad's stick out of its dead zone steers with every steering method.
    using state::Action;
    const float stick = state::ControlBindings::padValue(Action::SteerRight) -
                        state::ControlBindings::padValue(Action::SteerLeft);
    // The stick is tested first, so the tilt or axis value is used just when both pad directions
    // cancel out or read zero.
    if (stick != 0.0f) {
        h = stick;
    } else if (store.getInt(keys::Steering) == 2) {
        const float x = engine::Input::acceleration().x;
        // The dead zone is not subtracted, so h jumps from 0 to about 0.064 at its edge. A tilt of
        // 0.5 gives 0.8, and beyond 0.625 h passes 1, as nothing here limits it.
        h = std::fabs(x) > TiltDeadZone ? TiltGain * x : 0.0f;
    } else {
        h = engine::Input::getAxis(horizontalAxis);
    }

    // The signed throttle is passed twice, so reverse reaches the controller as a negative number
    // in both arguments.
    if (CarController* car = m_Car.get()) car->Move(h, GasInput, GasInput, BreakInput, ParkInput);

    turnSteeringWheel();
    showSpeed();
    WingCheck();
}

void CarUserControl::turnSteeringWheel() {
    if (!HasSteeringWheel) return;
    engine::Object* wheel = SteeringWheel.get();
    if (!wheel) return;
    const engine::Vec3 own = wheel->transform().eulerAngles();
    const engine::Vec3 car = transform().eulerAngles();
    // Yaw and roll are rebuilt from the car's each step, so the turn does not add up over time;
    // just the wheel's own x angle is read back. With h at 0.5 the roll is the car's minus 100
    // degrees.
    wheel->transform().setRotation(engine::math::fromEuler({own.x, car.y, car.z - WheelModelLock * h}));
}

void CarUserControl::showSpeed() {
    if (!HasSpeedo) return;
    // The speed comes from the prefs, not from the controller, and is taken as metres per second.
    const std::string text = speedText(engine::prefs().getFloat(keys::CarSpeed));
    if (TextMeshP)
        if (engine::TextMesh3D* t = Speedometer.get()) t->setText(text);
    if (simpleText)
        if (engine::ui::Text* t = SpeedoSimpleText.get()) t->text = text;
}

}  // namespace vehicle
