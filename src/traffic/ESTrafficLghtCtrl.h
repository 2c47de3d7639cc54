#pragma once
// One traffic-light head: red until its group holds the junction's green phase, then green
// for the group's green length and yellow to the end of the phase. Cars read `red` and
// `green`, and record themselves as the light's last car when they leave its zone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class ESTrafficLghtCtrl : public engine::Component {
public:
    engine::Ref<engine::Object> RedLight, YellowLight, Greenlight;
    bool simulate = false;
    float slowdowntime = 0.0f;
    float Timer = 0.0f;
    bool red = false, yellow = false, green = false;
    bool UseLights = true;
    engine::Ref<engine::Object> LastVeh;
    float DistApartLastVeh = 50.0f;
    bool addtoarray = false;

    void fixedUpdate() override;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Squared distance between two points: the traffic code compares squared distances.
    static float CalculateDistance(const engine::Vec3& current, const engine::Vec3& target);

private:
    void showLamps(bool r, bool y, bool g);
};

}  // namespace traffic
