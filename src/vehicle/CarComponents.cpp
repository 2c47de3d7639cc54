/*
 * The display runs on two flags. start stores the resting rotations and launches showSequence,
 * which does nothing but switch frontLight and brakeLight and wait; update reads the flags each
 * frame, moves value and poses the parts, readouts and light effects from it.
 */
#include "vehicle/CarComponents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace vehicle {
namespace {

// The order must match the parts list in start, since both index rest_; a mismatch would turn a
// part from another part's resting rotation.
enum Slot : size_t { SpeedNeedle, RpmNeedle, SteeringWheel, WheelLeft, WheelRight };

void showAll(const std::vector<CarComponents::ObjectRef>& group, bool on) {
    for (const auto& ref : group)
        if (engine::Object* o = ref.get()) o->setActive(on);
}

std::string wholeNumber(float v) { return std::to_string(long(std::lround(v))); }

}  // namespace

void CarComponents::start() {
    const ObjectRef* parts[] = {&speedNeedle, &rpmNeedle, &steeringWheel, &frontWheelLeft, &frontWheelRight};
    // Runs before the parts are first turned, so the rotations as placed count as value 0.
    for (size_t i = 0; i < rest_.size(); ++i)
        if (engine::Object* o = parts[i]->get()) rest_[i] = o->transform().localRotation;
    startRoutine(showSequence());
}

// Loops without end, suspended during the waits. With the default times one round takes 5.5 s, and
// changed times take effect at the next wait that uses them.
engine::Routine CarComponents::showSequence() {
    for (;;) {
        frontLight = false;
        brakeLight = false;
        co_await engine::waitSeconds(darkSeconds);
        frontLight = true;
        co_await engine::waitSeconds(lightsSeconds);
        frontLight = false;
        brakeLight = true;
        co_await engine::waitSeconds(brakeSeconds);
    }
}

void CarComponents::turn(const ObjectRef& part, size_t slot, const engine::Vec3& eulerAtFull) {
    if (engine::Object* o = part.get())
        o->transform().localRotation = rest_[slot] * engine::math::fromEuler(eulerAtFull * value);
}

void CarComponents::update() {
    const float dt = engine::Time::deltaTime();
    // A full climb or fall takes one second, so with the default times the needles reach the top
    // and hold there before the lights go off.
    value = std::clamp(value + (frontLight ? dt : -dt), 0.0f, 1.0f);

    turn(speedNeedle, SpeedNeedle, {0.0f, 0.0f, -needleSweep});
    turn(rpmNeedle, RpmNeedle, {0.0f, 0.0f, -needleSweep});
    turn(steeringWheel, SteeringWheel, {0.0f, 0.0f, steeringWheelTurn});
    turn(frontWheelLeft, WheelLeft, {0.0f, wheelSteer, 0.0f});
    turn(frontWheelRight, WheelRight, {0.0f, wheelSteer, 0.0f});

    // The same value drives both readouts: 0.37 shows as 37 and 370.
    const float speed = value * 100.0f, rpm = value * 1000.0f;
    if (auto* t = speedText.get()) t->text = wholeNumber(speed);
    if (auto* t = rpmText.get()) t->text = wholeNumber(rpm);
    if (auto* s = speedSlider.get()) s->setValue(speed);
    if (auto* s = rpmSlider.get()) s->setValue(rpm);

    showAll(frontLightEffects, frontLight);
    showAll(brakeLightEffects, brakeLight);
}

void CarComponents::remapRefs(const engine::CloneMap& map) {
    for (ObjectRef* r : {&speedNeedle, &rpmNeedle, &steeringWheel, &frontWheelLeft, &frontWheelRight}) map.remap(*r);
    map.remap(speedText);
    map.remap(rpmText);
    map.remap(speedSlider);
    map.remap(rpmSlider);
    for (auto& r : frontLightEffects) map.remap(r);
    for (auto& r : brakeLightEffects) map.remap(r);
}

}  // namespace vehicle
