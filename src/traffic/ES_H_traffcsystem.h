#pragma once
// A crossing signal for pedestrians, on a zone tagged "HTF": a long wait phase and a short
// walk phase in turn. Pedestrians that enter the zone obey it until they leave it. While
// the walk phase lasts and anyone is still on the way over, an obstacle over the road
// makes the traffic stop short of the crossing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class ES_H_traffcsystem : public engine::Component {
public:
    bool wait = true;
    bool go = false;
    float stoplenght = 35.0f;
    float walktime = 2.0f;
    float counter = 0.0f;
    // The lamps pedestrians see: lit in their phase (optional).
    engine::Ref<engine::Object> WaitLamp, WalkLamp;
    // What traffic brakes for while people cross (optional; switched off otherwise).
    engine::Ref<engine::Object> Obstacle;

    // A pedestrian set off over the crossing, or got to the other side.
    void crossing(engine::Object& pedestrian, bool onTheWay);
    size_t crossers() const { return crossers_.size(); }

    void start() override { showLamps(); }
    void fixedUpdate() override;
    void remapRefs(const engine::CloneMap& map) override {
        map.remap(WaitLamp);
        map.remap(WalkLamp);
        map.remap(Obstacle);
        for (auto& c : crossers_) map.remap(c);
    }

private:
    void showLamps();
    std::vector<engine::Ref<engine::Object>> crossers_;
};

}  // namespace traffic
