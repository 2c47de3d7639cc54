#pragma once
// A light group: the lights of a junction that show the same colour together. It hands its
// phase to its lights and keeps it while a car it released is still near one of them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESTrafficLghtCtrl.h"

namespace traffic {

class TrafficManager : public engine::Component {
public:
    std::vector<engine::Ref<ESTrafficLghtCtrl>> trafficlights;
    bool play = false;
    float S_time = 0.0f;
    bool UseLight = true;
    std::vector<engine::Ref<ESTrafficLghtCtrl>> Lastveh;

    void start() override { Lastveh.clear(); }
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace traffic
