#pragma once
// Position, rotation and scale of a scene object relative to its parent. World values are
// computed through the parent chain on request.
#include <cstdint>

#include "engine/core/MathUtil.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object* owner) : owner_(owner) {}

    Vec3 localPosition{0.0f};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1.0f};

    Object& object() const { return *owner_; }
    Transform* parent() const;

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    void setEulerAngles(const Vec3& deg) { setRotation(math::fromEuler(deg)); }
    Vec3 localEulerAngles() const { return math::toEuler(localRotation); }
    void setLocalEulerAngles(const Vec3& deg) { localRotation = math::fromEuler(deg); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * math::forward(); }
    Vec3 right() const { return rotation() * math::right(); }
    Vec3 up() const { return rotation() * math::up(); }

    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    // The same, worked out once per pass: a number from newPass() taken when nothing will
    // move until the pass ends (the renderer takes one per frame). Parents keep theirs for
    // their other children, so a car's thirty parts share one walk up the chain.
    const Mat4& localToWorld(uint64_t pass) const;
    static uint64_t newPass() { return ++lastPass_; }
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the object's own axes.
    void rotate(const Vec3& localEulerDeg) { localRotation = localRotation * math::fromEuler(localEulerDeg); }
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& worldTarget, const Vec3& up = {0, 1, 0});

private:
    friend class Object;
    Object* owner_;
    mutable uint64_t worldPass_ = 0;  // the pass world_ belongs to; 0: none
    mutable Mat4 world_{1.0f};
    static inline uint64_t lastPass_ = 0;
};

}  // namespace engine
