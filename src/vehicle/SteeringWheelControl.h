#pragma once
// The on-screen steering wheel: a finger drags the wheel image round its centre, the turn
// angle (up to `maxAngle` either way) becomes the steering axis, and the wheel springs
// back to the centre when the finger lifts. Two exist in a driving HUD, one for each side;
// at scene start each hides itself unless the wheel is the steering method and its side
// is the chosen one.
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/ui/Selectable.h"
#include "vehicle/SteeringAxis.h"

namespace vehicle {

class SteeringWheelControl : public engine::ui::Selectable {
public:
    bool rightSide = false;   // the wheel for steering on the right ("LR" = 1)
    // Half a turn each way: about what a thumb sweeps without letting go, and enough
    // resolution that a small correction is a visible turn of the wheel.
    float maxAngle = 180.0f;
    float returnSpeed = 720.0f;  // degrees per second back to the centre once released
    std::string axis{HorizontalAxis};

    float angle() const { return angle_; }  // degrees, positive clockwise (steering right)
    bool dragging() const { return finger_ >= 0; }

    void start() override;
    void lateUpdate() override;

protected:
    void onPointerDown(const engine::ui::PointerEvent& e, bool firstFinger) override;
    void onPointerDrag(const engine::ui::PointerEvent& e) override;
    void onPointerUp(const engine::ui::PointerEvent& e, bool over, bool lastFinger) override;

private:
    float pointerAngle(engine::Vec2 screen) const;
    void show();

    int finger_ = -1;
    float angle_ = 0.0f;
    float lastPointer_ = 0.0f;
    bool writing_ = false;  // the axis is ours until the wheel is back at the centre
};

}  // namespace vehicle
