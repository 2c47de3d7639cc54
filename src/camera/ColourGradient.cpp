/*
 * Keeps colour keys sorted by time and blends linearly between the two around a given time;
 * evaluate depends on the order addKey maintains.
 */
#include "camera/ColourGradient.h"

#include <algorithm>
#include <cmath>

namespace camera {

ColourGradient::ColourGradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys) addKey(k.time, k.colour);
}

void ColourGradient::addKey(float time, const engine::Vec3& colour) {
    const float t = std::isfinite(time) ? std::clamp(time, 0.0f, 1.0f) : 0.0f;
    // Equal times keep insertion order, so two inner keys at 0.5 make a hard step to the later
    // one.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    keys_.insert(at, Key{t, colour});
}

engine::Vec3 ColourGradient::evaluate(float t) const {
    if (keys_.empty()) return engine::Vec3(0.0f);
    if (!std::isfinite(t) || t <= keys_.front().time) return keys_.front().colour;
    if (t >= keys_.back().time) return keys_.back().colour;
    // t now lies strictly between the end keys, so hi - 1 is valid.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    const float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
    return glm::mix(lo->colour, hi->colour, f);
}

}  // namespace camera
