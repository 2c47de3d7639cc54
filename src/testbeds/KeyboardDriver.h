#pragma once
// Drives a car from the keyboard in the testbeds until the pedal panels exist: W throttle,
// S brakes while rolling forwards and reverses once slow, A/D steer (eased in and out),
// Space handbrake, H toggles the low beam. It also shows the car model's brake and
// reverse lights, so the lamps can be checked while driving.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vehicle {
class CarController;
}

namespace scenes {
class CarModel;
}

namespace testbeds {

class KeyboardDriver : public engine::Component {
public:
    engine::Ref<vehicle::CarController> car;
    engine::Ref<scenes::CarModel> model;
    float steerRate = 2.5f;   // steering input per second towards the key's target
    float returnRate = 4.0f;  // back to centre when no steering key is held

    float steering() const { return steer_; }

    void update() override;
    void fixedUpdate() override;

private:
    float steer_ = 0.0f;
};

}  // namespace testbeds
