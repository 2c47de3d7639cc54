#pragma once
// A traffic removal zone: a traffic car that drives into it leaves the road. A pool car goes
// back into the pool (switched off, to be placed again); anything else tagged as traffic is
// removed from the scene.
#include "engine/core/Component.h"

namespace traffic {

class DestroyAi : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace traffic
