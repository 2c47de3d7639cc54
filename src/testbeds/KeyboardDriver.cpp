#include "testbeds/KeyboardDriver.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "scenes/models/CarModel.h"
#include "vehicle/CarController.h"

namespace testbeds {

using engine::Input;
using engine::Key;

void KeyboardDriver::update() {
    if (Input::getKeyDown(Key::H))
        if (scenes::CarModel* m = model.get())
            if (engine::Object* low = m->lowBeam.get()) low->setActive(!low->activeSelf());
}

void KeyboardDriver::fixedUpdate() {
    vehicle::CarController* c = car.get();
    if (!c) return;
    const float dt = engine::Time::deltaTime();
    const float target = (Input::getKey(Key::D) ? 1.0f : 0.0f) - (Input::getKey(Key::A) ? 1.0f : 0.0f);
    const float rate = target == 0.0f ? returnRate : steerRate;
    steer_ = engine::math::moveTowards(steer_, target, rate * dt);

    // Moving forwards means "S" is the brake pedal; once slow it selects reverse.
    bool rollingForwards = false;
    if (auto* body = c->object().getComponent<engine::RigidBody>())
        rollingForwards = glm::dot(body->velocity(), c->transform().forward()) > 1.0f;
    const bool w = Input::getKey(Key::W), s = Input::getKey(Key::S);
    float throttle = w ? 1.0f : 0.0f;
    float brake = 0.0f;
    if (s && !w) {
        if (rollingForwards) brake = 1.0f;
        else throttle = -1.0f;
    }
    const float handbrake = Input::getKey(Key::Space) ? 1.0f : 0.0f;
    // The throttle goes in twice: the controller keeps its positive part as drive and
    // its negative part as reverse.
    c->Move(steer_, throttle, throttle, brake, handbrake);

    if (scenes::CarModel* m = model.get()) {
        if (engine::Object* b = m->brakeLights.get()) b->setActive(brake > 0.0f || handbrake > 0.0f);
        if (engine::Object* r = m->reverseLights.get()) r->setActive(throttle < 0.0f);
        if (engine::Object* sw = m->steeringWheel.get()) {
            // Full lock turns the wheel model 200 degrees about its column.
            engine::Vec3 e = sw->transform().localEulerAngles();
            sw->transform().setLocalEulerAngles({e.x, 0.0f, -200.0f * steer_});
        }
    }
}

}  // namespace testbeds
