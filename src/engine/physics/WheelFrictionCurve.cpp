/*
 * Turns slip into a grip coefficient with a parabola, then a smoothstep, then a constant tail, and
 * cuts negative results to zero.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!std::isfinite(s)) s = 1e9f;
    float es = std::max(extremumSlip, 1e-4f);
    // With as >= es the falling branch runs only when as > es, so it never divides by zero.
    float as = std::max(asymptoteSlip, es);
    float k = std::isfinite(stiffness) ? std::max(stiffness, 0.0f) : 0.0f;
    float v;
    if (s < es) {
        // Steepest at zero slip, flat at the extremum.
        float t = s / es;
        // With the extremum 1.0 at slip 0.2, a slip of 0.1 gives t = 0.5 and a value of 0.75.
        v = extremumValue * t * (2.0f - t);
    } else if (s < as) {
        float t = (s - es) / (as - es);
        t = t * t * (3.0f - 2.0f * t);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        v = asymptoteValue;
    }
    return std::max(v, 0.0f) * k;
}

float WheelFrictionCurve::peak() const {
    float k = std::isfinite(stiffness) ? std::max(stiffness, 0.0f) : 0.0f;
    return std::max({extremumValue, asymptoteValue, 0.0f}) * k;
}

}  // namespace engine
