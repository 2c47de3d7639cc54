#pragma once
// A plain smooth follow camera for the testbeds: stays behind and above its target,
// easing towards that spot each frame and looking a little ahead of the target.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace testbeds {

class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float distance = 6.5f;   // behind the target, metres
    float height = 2.2f;     // above the target's origin
    float lookHeight = 0.9f;
    float lookAhead = 3.0f;
    float stiffness = 6.0f;  // 1/s: how fast the camera closes the gap

    void start() override;
    void lateUpdate() override;

private:
    engine::Vec3 desiredPosition() const;
    engine::Vec3 heading() const;
};

}  // namespace testbeds
