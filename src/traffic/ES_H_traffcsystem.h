#pragma once
// A crossing signal for pedestrians, on a zone tagged "HTF": a long wait phase and a short
// walk phase in turn. Pedestrians that enter the zone obey it until they leave it.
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

    void start() override { showLamps(); }
    void fixedUpdate() override;
    void remapRefs(const engine::CloneMap& map) override {
        map.remap(WaitLamp);
        map.remap(WalkLamp);
    }

private:
    void showLamps();
};

}  // namespace traffic
