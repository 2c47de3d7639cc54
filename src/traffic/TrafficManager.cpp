#include "traffic/TrafficManager.h"

#include "engine/core/Object.h"

namespace traffic {

void TrafficManager::update() {
    for (auto& ref : trafficlights) {
        ESTrafficLghtCtrl* light = ref.get();
        if (!light) continue;
        light->UseLights = UseLight;
        if (light->LastVeh && !light->addtoarray) {
            Lastveh.push_back(ref);
            light->addtoarray = true;
        }
        light->simulate = play;
        if (play) light->slowdowntime = S_time;
    }
    // One pass by index: an entry that slides into a removed place is looked at next frame.
    for (size_t i = 0; i < Lastveh.size(); ++i) {
        ESTrafficLghtCtrl* light = Lastveh[i].get();
        if (!light || !light->LastVeh) Lastveh.erase(Lastveh.begin() + std::ptrdiff_t(i));
    }
}

void TrafficManager::remapRefs(const engine::CloneMap& map) {
    for (auto& r : trafficlights) map.remap(r);
    for (auto& r : Lastveh) map.remap(r);
}

}  // namespace traffic
