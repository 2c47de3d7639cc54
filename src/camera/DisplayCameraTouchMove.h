#pragma once
// Orbit for a display camera (a car shown off in a menu): a drag turns it about the
// vertical axis and tilts it a little, only while its orbit area is held (key "Touch").
#include <optional>

#include "engine/core/Component.h"
#include "engine/input/Input.h"

namespace camera {

class DisplayCameraTouchMove : public engine::Component {
public:
    static constexpr float MinTilt = -7.0f;
    static constexpr float MaxTilt = 8.0f;

    float StartPos = 0.0f;  // initial yaw
    std::optional<engine::Touch> initTouch;
    float rotSpeed = 0.5f;
    float dir = -1.0f;
    float rotY = 0.0f;
    float rotX = 0.0f;

    void start() override;
    void update() override;

    // The orbit area was pressed (non-zero) or released (0).
    void Touched(int touch1);
};

}  // namespace camera
