/*
 * Converts between quaternions, Euler angles and directions, and supplies scalar and vector
 * helpers. The conversions share one rotation order, so fromEuler and toEuler must change
 * together. Angle differences go through repeat(), and the degenerate inputs tested for get a
 * fixed result instead of a division by zero.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis)); }

Quat fromEuler(const Vec3& d) {
    return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which becomes 0 here.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 toEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1];  // row 1, column 2 = -sin(pitch)
    float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float yaw, roll;
    if (std::abs(m12) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so yaw
        // takes the whole turn and roll is 0.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrap360(pitch * Rad2Deg), wrap360(yaw * Rad2Deg), wrap360(roll * Rad2Deg)};
}

Quat lookRotation(const Vec3& fwd, const Vec3& upHint) {
    float len = glm::length(fwd);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = fwd / len;
    Vec3 r = glm::cross(upHint, f);
    // With fwd parallel to upHint the cross product vanishes. Looking straight up with the default
    // hint, right becomes -X and up becomes +Z.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

float angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would give NaN.
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Rad2Deg;
}

float signedYaw(const Vec3& a, const Vec3& b) {
    float ya = std::atan2(a.x, a.z), yb = std::atan2(b.x, b.z);
    return deltaAngle(ya * Rad2Deg, yb * Rad2Deg);
}

float deltaAngle(float from, float to) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = repeat(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return (1.0f - t) * a + t * b; }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// floor rather than truncation maps -30 to 330 for a length of 360; the clamp absorbs rounding at
// the ends.
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

Vec3 clampMagnitude(const Vec3& v, float maxLength) {
    float l = glm::length(v);
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}

}  // namespace engine::math
