#include "traffic/DestroyAi.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficTags.h"

namespace traffic {

void DestroyAi::onTriggerEnter(engine::Collider& other) {
    engine::Object& o = other.object();
    if (!hasTag(o, TrafficCarTag)) return;
    // Pool cars are recycled rather than removed, so the pool keeps its size.
    if (auto* ai = o.getComponentInParent<ESVehicleAI>(); ai && rootOf(o).name == PoolName) ai->switchOff();
    else o.destroy();
}

}  // namespace traffic
