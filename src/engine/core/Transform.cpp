/*
 * Works out world position, rotation and scale by recursing up the parent chain, and stores only
 * local values. The world setters convert their argument into the parent's space first, so a later
 * move of the parent carries the object along.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"

namespace engine {

Transform* Transform::parent() const {
    Object* p = owner_ ? owner_->parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition) : localPosition;
}

void Transform::setPosition(const Vec3& world) {
    Transform* p = parent();
    localPosition = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const Quat& world) {
    Transform* p = parent();
    // Normalized so that rounding errors do not build up over repeated calls.
    localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

Mat4 Transform::localMatrix() const {
    // Points are scaled first, then rotated, then moved; transformPoint() keeps the same order.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

Mat4 Transform::localToWorld() const {
    Transform* p = parent();
    return p ? p->localToWorld() * localMatrix() : localMatrix();
}

const Mat4& Transform::localToWorld(uint64_t pass) const {
    // Within one pass the first result is reused even if something moves. Pass 0 always
    // recomputes.
    if (pass == 0 || worldPass_ != pass) {
        Transform* p = parent();
        world_ = p ? p->localToWorld(pass) * localMatrix() : localMatrix();
        worldPass_ = pass;
    }
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::transformPoint(const Vec3& local) const {
    // With scale 2, no rotation and position (5,0,0), the local point (1,0,0) becomes (7,0,0).
    Vec3 v = localRotation * (local * localScale) + localPosition;
    Transform* p = parent();
    return p ? p->transformPoint(v) : v;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Transform* p = parent();
    // Undoes the outermost parent first, the reverse of transformPoint(). An axis with zero scale
    // yields 0 instead of a division by zero.
    Vec3 v = p ? p->inverseTransformPoint(world) : world;
    v = glm::inverse(localRotation) * (v - localPosition);
    return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0,
            localScale.z != 0 ? v.z / localScale.z : 0};
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) > 1e-6f) setRotation(math::lookRotation(d, up));
}

}  // namespace engine
