#pragma once
// A colour that changes along 0..1: sorted keys with linear blends between them, held at
// the first and last key outside their range. The day-and-night presets are made of these.
#include <initializer_list>
#include <vector>

#include "engine/core/MathUtil.h"

namespace camera {

class ColourGradient {
public:
    struct Key {
        float time = 0.0f;  // 0..1
        engine::Vec3 colour{0.0f};
    };

    ColourGradient() = default;
    ColourGradient(std::initializer_list<Key> keys);

    // Adds a key, keeping the keys in time order; times outside 0..1 are clamped.
    void addKey(float time, const engine::Vec3& colour);
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // Black without keys.
    engine::Vec3 evaluate(float t) const;

private:
    std::vector<Key> keys_;
};

}  // namespace camera
