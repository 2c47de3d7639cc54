#pragma once
// A junction's controller: hands the green phase from light group to light group in a
// fixed cycle, holding it while the current group's last released car is still near.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/TrafficManager.h"

namespace traffic {

class ESTrafficControlPoint : public engine::Component {
public:
    std::vector<engine::Ref<TrafficManager>> managers;  // in cycle order
    float cooldowntime = 30.0f;
    float slowdowntime = 2.0f;
    float S_time = 0.0f;
    float cooldowntimer = 0.0f;
    int selectedindex = 0;
    // Longest a released car may hold the phase past its end, seconds (the timer's own
    // limit of five seconds past the phase).
    static constexpr float MaxHold = 5.0f;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace traffic
