#include "engine/physics/detail/BulletWorld.h"

namespace engine::detail {

void BulletWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->isStaticObject()) continue;  // moved only through updateSingleAabb
        if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
}

void BulletWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    // Bullet pads the bounds by the contact threshold only when it updates them.
    if (o->isStaticObject()) updateSingleAabb(o);
}

}  // namespace engine::detail
