#pragma once
// Exact ray tests against box shapes. Bullet casts rays at convex shapes iteratively, which
// drifts by centimetres (or misses) on long boxes such as roads and runways; boxes, alone or
// as the children of a body's compound, are tested analytically instead. Module-internal.
#include <btBulletCollisionCommon.h>

namespace engine::detail {

struct ExactRayHit {
    float fraction = 1.0f;
    btVector3 normal{0, 0, 0};
    int child = -1;  // compound child index, -1 for a plain shape
    bool hit = false;
};

// True when the object's shape is one this test handles (then `out` holds the nearest hit
// closer than out.fraction, if any); false to leave the object to Bullet.
bool exactRayTest(const btCollisionObject& o, const btVector3& from, const btVector3& to, ExactRayHit& out);

}  // namespace engine::detail
