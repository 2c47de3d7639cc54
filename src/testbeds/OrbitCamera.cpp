/*
 * Works out the camera's place from the clock alone, so no frame depends on the one before.
 */
#include "testbeds/OrbitCamera.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace testbeds {

void OrbitCamera::lateUpdate() {
    const double t = engine::Time::time();
    engine::Vec3 c = centre;
    // At 4 s a stop, t = 9 gives index 2; the remainder restarts the list.
    if (!stops.empty() && secondsPerStop > 0.0f) c = stops[size_t(t / secondsPerStop) % stops.size()];
    const float a = (startAngle + degreesPerSecond * float(t)) * engine::math::Deg2Rad;
    transform().setPosition(c + engine::Vec3(radius * std::sin(a), height, radius * std::cos(a)));
    transform().lookAt(c);
}

}  // namespace testbeds
