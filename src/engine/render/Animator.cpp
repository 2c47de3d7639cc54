/*
 * Turns a speed and a run flag into a procedural gait. start() records the rest pose, and update()
 * rebuilds the pose from that record instead of from the last frame, so errors do not pile up.
 * Only phase_ and weight_ carry over between frames.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

// A NaN or infinite speed would make phase_ NaN for good, since update() builds each phase on the
// last.
void Animator::setFloat(const std::string& name, float value) { floats_[name] = std::isfinite(value) ? value : 0.0f; }

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::setBool(const std::string& name, bool value) { bools_[name] = value; }

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::remapRefs(const CloneMap& map) {
    for (Limb& l : limbs) map.remap(l.pivot);
    map.remap(body);
}

void Animator::start() {
    // A second start would otherwise record a swung pose as the rest pose.
    if (rested_) return;
    rested_ = true;
    for (Limb& l : limbs)
        if (Object* p = l.pivot.get()) l.rest = p->transform().localRotation;
    if (Object* b = body.get()) bodyRest_ = b->transform().localPosition;
}

void Animator::update() {
    const float dt = Time::deltaTime();
    const float speed = std::max(getFloat(speedParameter), 0.0f);
    const bool run = getBool(runParameter);
    const float stride = run ? runStride : walkStride;
    constexpr float TwoPi = 6.2831853f;
    phase_ = std::fmod(phase_ + speed / std::max(stride, 0.1f) * TwoPi * dt, TwoPi);
    const float want = speed > standSpeed ? std::min(1.0f, speed / 1.0f) : 0.0f;
    // The cap stops a long frame from overshooting: at dt 0.25 the factor would be 2, but weight_
    // just lands on want.
    weight_ += (want - weight_) * std::min(1.0f, dt * 8.0f);
    for (const Limb& l : limbs) {
        Object* p = l.pivot.get();
        if (!p) continue;
        const float swing = (run ? l.runSwing : l.walkSwing) * weight_ * std::sin(phase_ + l.phase);
        p->transform().localRotation = math::angleAxis(swing, l.axis) * l.rest;
    }
    if (Object* b = body.get())
        b->transform().localPosition = bodyRest_ + Vec3(0.0f, bobHeight * weight_ * std::abs(std::sin(phase_)), 0.0f);
}

}  // namespace engine
