/*
 * Eases the camera towards a spot behind and above the target after each frame's updates, with one
 * flattened heading deciding both where it sits and where it looks.
 */
#include "testbeds/FollowCamera.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace testbeds {

using engine::Vec3;

Vec3 FollowCamera::heading() const {
    const engine::Object* t = target.get();
    Vec3 f = t ? t->transform().forward() : Vec3(0, 0, 1);
    f.y = 0.0f;
    // Pointing straight up or down: keep the last sensible heading.
    return glm::length(f) > 1e-3f ? glm::normalize(f) : Vec3(0, 0, 1);
}

Vec3 FollowCamera::desiredPosition() const {
    const engine::Object* t = target.get();
    if (!t) return transform().position();
    return t->transform().position() - heading() * distance + Vec3(0, height, 0);
}

void FollowCamera::start() {
    transform().setPosition(desiredPosition());
    // Already at the goal, so this call mainly aims the first view.
    lateUpdate();
}

void FollowCamera::lateUpdate() {
    const engine::Object* t = target.get();
    if (!t) return;
    // Exponential easing keeps the pace independent of frame rate: stiffness 6 at 1/60 s gives k
    // of about 0.095.
    const float k = 1.0f - std::exp(-stiffness * engine::Time::deltaTime());
    transform().setPosition(engine::math::lerp(transform().position(), desiredPosition(), k));
    transform().lookAt(t->transform().position() + Vec3(0, lookHeight, 0) + heading() * lookAhead);
}

}  // namespace testbeds
