#pragma once
// A traffic car's lamps after dark: its low-beam lenses and tail lights come on while the
// map's clock says night, checked once a second. Only the lenses: traffic carries no
// light-casting beams, so a busy street at night costs no more lights than an empty one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class TrafficHeadlights : public engine::Component {
public:
    engine::Ref<engine::Object> lamps;  // the model's low-beam group
    float lightsOnHour = 19.0f;
    float lightsOffHour = 7.0f;

    void onEnable() override { refresh(); }
    void update() override;

    // Whether the lamps burn at the clock hour `hour` (0..24).
    bool nightAt(float hour) const { return hour >= lightsOnHour || hour < lightsOffHour; }

private:
    void refresh();
    float sinceCheck_ = 0.0f;
};

}  // namespace traffic
