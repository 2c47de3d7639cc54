#include "menus/Turntable.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace menus {

void Turntable::start() { angle_ = transform().localEulerAngles().y; }

void Turntable::update() {
    // Real time: the display keeps turning whatever the game clock does. The angle is kept
    // here rather than read back from the rotation, which would drift.
    angle_ += degreesPerSecond * engine::Time::unscaledDeltaTime();
    if (angle_ >= 360.0f) angle_ -= 360.0f;
    transform().setLocalEulerAngles({0.0f, angle_, 0.0f});
}

}  // namespace menus
