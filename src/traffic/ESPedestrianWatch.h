#pragma once
// The volume round a pedestrian that cars drive into, on a small body of its own (so its
// layer can differ from the pedestrian's): passes what enters and leaves to the pedestrian.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESPedestrainCtrl.h"

namespace traffic {

class ESPedestrianWatch : public engine::Component {
public:
    engine::Ref<ESPedestrainCtrl> pedestrian;

    void awake() override {
        if (!pedestrian) pedestrian = object().getComponentInParent<ESPedestrainCtrl>();
    }
    void onTriggerEnter(engine::Collider& c) override {
        if (ESPedestrainCtrl* p = pedestrian.get(); p && p->isActiveAndEnabled()) p->watchEnter(c);
    }
    void onTriggerExit(engine::Collider& c) override {
        if (ESPedestrainCtrl* p = pedestrian.get(); p && p->isActiveAndEnabled()) p->watchExit(c);
    }
    void remapRefs(const engine::CloneMap& map) override { map.remap(pedestrian); }
};

}  // namespace traffic
