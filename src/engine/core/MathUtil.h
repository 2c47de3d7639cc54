#pragma once
// Maths in the world convention: Y up, +Z forward, +X right; Euler angles in degrees,
// applied roll (Z), then pitch (X), then yaw (Y).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline Vec3 up() { return {0, 1, 0}; }
inline Vec3 forward() { return {0, 0, 1}; }
inline Vec3 right() { return {1, 0, 0}; }

Quat fromEuler(const Vec3& degrees);
Vec3 toEuler(const Quat& q);  // each angle in [0, 360)
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that looks along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
// Smallest angle between two directions, degrees 0..180.
float angle(const Vec3& a, const Vec3& b);
// Angle from a to b about the up axis, degrees -180..180, positive clockwise seen from above.
float signedYaw(const Vec3& a, const Vec3& b);
float deltaAngle(float from, float to);  // shortest signed difference, degrees
float inverseLerp(float a, float b, float v);  // clamped to 0..1
float lerp(float a, float b, float t);          // t clamped to 0..1
float lerpUnclamped(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
float repeat(float t, float length);
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec3 clampMagnitude(const Vec3& v, float maxLength);

}  // namespace math
}  // namespace engine
