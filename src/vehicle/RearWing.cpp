/*
 * Eases the wing between its rest pose and a raised, tilted one. setBool only stores the wanted
 * state; update moves the progress t_ towards it and apply turns t_ into a pose. awake has to
 * capture the rest pose first, since apply builds every pose from it.
 */
#include "vehicle/RearWing.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace vehicle {
namespace {
constexpr std::string_view OnParameter = "on";
}

void RearWing::setBool(std::string_view name, bool value) {
    if (name != OnParameter) {
        engine::log::warn("vehicle", "rear wing has no parameter \"" + std::string(name) + "\"");
        return;
    }
    on_ = value;
}

bool RearWing::getBool(std::string_view name) const { return name == OnParameter && on_; }

void RearWing::awake() {
    restPosition_ = transform().localPosition;
    restRotation_ = transform().localRotation;
}

void RearWing::update() {
    const float target = on_ ? 1.0f : 0.0f;
    if (t_ == target) return;
    const float step = duration > 0.0f ? engine::Time::deltaTime() / duration : 1.0f;
    // A reversal midway carries on from the current t_. The clamps land it exactly on 0 or 1, so
    // the equality test above can end the work.
    t_ = on_ ? std::min(1.0f, t_ + step) : std::max(0.0f, t_ - step);
    apply();
}

void RearWing::apply() {
    const float e = t_ * t_ * (3.0f - 2.0f * t_);  // smoothstep
    transform().localPosition = restPosition_ + engine::Vec3(0.0f, raise * e, 0.0f);
    transform().localRotation = restRotation_ * engine::math::fromEuler({tilt * e, 0.0f, 0.0f});
}

}  // namespace vehicle
