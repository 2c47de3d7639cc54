/*
 * Intersects a ray with boxes by clipping it against the three pairs of faces in each box's own
 * frame. exactRayTest() chooses by shape type, runs rayBox() on a single box or on each child of
 * an all-box compound, and keeps the nearest hit. Fractions run from 0 at the start of the ray to
 * 1 at its end.
 */
#include "engine/physics/detail/ExactRay.h"

#include <cmath>

namespace engine::detail {

namespace {

// Slab test in the box's frame; a ray starting inside the box does not hit it.
bool rayBox(const btBoxShape& box, const btTransform& t, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
    btTransform inv = t.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btVector3 h = box.getHalfExtentsWithMargin();
    float tin = 0.0f, tout = 1.0f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces would divide by almost zero; it misses only if it starts
        // outside them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        // With half extent 1, a ray from x = -3 to x = 1 enters at (-1 + 3) / 4 = 0.5 through the
        // -x face, so the normal's sign is -1. A ray going the other way swaps the two and enters
        // through +x.
        float t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tin) {
            tin = t1;
            axis = i;
            sign = s;
        }
        tout = std::min(tout, t2);
        // This also rejects a box behind the start, whose negative t2 pulls tout below tin.
        if (tin > tout) return false;
    }
    if (axis < 0) return false;  // started inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = tin;
    normal = t.getBasis() * n;
    return true;
}

}  // namespace

// out.fraction is also an input: only a strictly closer hit replaces what the caller already has.
bool exactRayTest(const btCollisionObject& o, const btVector3& from, const btVector3& to, ExactRayHit& out) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        float f;
        btVector3 n;
        if (rayBox(*static_cast<const btBoxShape*>(shape), o.getWorldTransform(), from, to, f, n) && f < out.fraction) {
            out = {f, n, -1, true};
        }
        return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // The children are checked before any is tested, so a false return leaves out untouched.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        float f;
        btVector3 n;
        btTransform t = o.getWorldTransform() * compound->getChildTransform(i);
        if (rayBox(*static_cast<const btBoxShape*>(compound->getChildShape(i)), t, from, to, f, n) && f < out.fraction)
            out = {f, n, i, true};
    }
    return true;
}

}  // namespace engine::detail
