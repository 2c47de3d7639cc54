#pragma once
// Development presets: forces a car, its fuel, paint and power and the units into the store
// when the scene starts (and keeps the paint forced while it runs), so a scene can be tried
// with a given car without going through the garage. Scenes of a release leave it out.
#include "engine/core/Component.h"

namespace vehicle {

class helper : public engine::Component {
public:
    bool Apply = false;
    int CurrentCar = 0;
    float CarFuel = 0.0f;
    int CarPaint = 0;
    int Metrics = 0;
    bool PowerApply = false;
    float CarHorsePower = 0.0f;
    float CarDownForce = 0.0f;
    float CarTopSpeed = 0.0f;
    bool AIApply = false;
    int Aicar = 0;
    bool setFuel = false;

    void start() override;
    void update() override;
};

}  // namespace vehicle
