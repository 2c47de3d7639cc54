#pragma once
// Arrow-button (and A/D key) steering: while an arrow is held the steering axis ramps
// towards full lock by `steerSpeed` per frame, and once it is let go the axis eases back
// to the centre by `steerSpeedBack` per frame. It also shows the arrow set of the chosen
// side when arrows are the steering method.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicle/SteeringAxis.h"

namespace engine {
class Object;
}

namespace vehicle {

class SmoothSteering : public engine::Component {
public:
    std::string axis{HorizontalAxis};
    int direction = 0;  // last arrow: 1 right, -1 left
    float steerSpeed = 0.0f;
    float steerSpeedBack = 0.075f;
    int steer = 0;      // 1 while an arrow is held
    std::array<engine::Ref<engine::Object>, 2> Arws;  // [0] for "LR" = 0, [1] for "LR" = 1

    void start() override;
    void update() override;

    void pressSteer(int dir);
    void dePressSteer();
};

}  // namespace vehicle
