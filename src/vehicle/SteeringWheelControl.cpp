#include "vehicle/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "state/Keys.h"

namespace vehicle {

void SteeringWheelControl::start() {
    auto& store = engine::prefs();
    const bool wheel = store.getInt(keys::Steering) == 0;
    const bool rightChosen = store.getInt(keys::LR) == 1;
    if (!wheel || rightSide != rightChosen) object().setActive(false);
}

float SteeringWheelControl::pointerAngle(engine::Vec2 screen) const {
    engine::ui::RectTransform* rt = rect();
    if (!rt) return 0.0f;
    const engine::Vec2 centre = rt->localToScreen(rt->rect().center());
    const engine::Vec2 d = screen - centre;
    // Window y points down, so atan2 grows clockwise on screen.
    return std::atan2(d.y, d.x) * engine::math::Rad2Deg;
}

void SteeringWheelControl::onPointerDown(const engine::ui::PointerEvent& e, bool) {
    if (finger_ >= 0 || !interactable) return;
    finger_ = e.fingerId;
    lastPointer_ = pointerAngle(e.position);
    writing_ = true;
}

void SteeringWheelControl::onPointerDrag(const engine::ui::PointerEvent& e) {
    if (e.fingerId != finger_) return;
    const float now = pointerAngle(e.position);
    float delta = now - lastPointer_;
    // The shortest way round, so crossing the left side of the wheel does not jump a turn.
    while (delta > 180.0f) delta -= 360.0f;
    while (delta < -180.0f) delta += 360.0f;
    lastPointer_ = now;
    angle_ = std::clamp(angle_ + delta, -maxAngle, maxAngle);
}

void SteeringWheelControl::onPointerUp(const engine::ui::PointerEvent& e, bool, bool) {
    if (e.fingerId == finger_) finger_ = -1;
}

void SteeringWheelControl::lateUpdate() {
    Selectable::lateUpdate();
    if (!writing_) return;
    if (finger_ < 0) {
        const float step = returnSpeed * engine::Time::deltaTime();
        angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
    }
    show();
    engine::Input::setAxis(axis, maxAngle > 0.0f ? angle_ / maxAngle : 0.0f);
    // Back at the centre and let go: the axis is free for the arrows and keys again.
    if (finger_ < 0 && angle_ == 0.0f) writing_ = false;
}

void SteeringWheelControl::show() {
    // A positive rotation turns a widget counter-clockwise on screen.
    transform().localRotation = engine::math::fromEuler({0.0f, 0.0f, -angle_});
}

}  // namespace vehicle
