#pragma once
// Bullet's discrete dynamics world with one change: static colliders keep the bounds they
// got when they entered the world (or were last moved through Collider::syncTransform),
// instead of Bullet recomputing thousands of unchanged boxes every step.
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class BulletWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    // Gives a static collider the same padded bounds a step's update would.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
};

}  // namespace engine::detail
