#pragma once
// Circles a point at a fixed radius and height, always looking at it: a turntable view
// for looking at models from every side. Given several stops, it visits them in turn.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace testbeds {

class OrbitCamera : public engine::Component {
public:
    engine::Vec3 centre{0.0f};
    float radius = 12.0f;
    float height = 3.0f;
    float degreesPerSecond = 20.0f;
    float startAngle = 0.0f;  // degrees about the vertical axis, 0 is in front (+z) of the centre
    std::vector<engine::Vec3> stops;  // when set, replaces `centre`: one after another
    float secondsPerStop = 4.0f;

    void start() override { lateUpdate(); }
    void lateUpdate() override;
};

}  // namespace testbeds
