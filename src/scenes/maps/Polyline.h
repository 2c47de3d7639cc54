#pragma once
// Small helpers for centre lines in the ground plane: offsets to the right of travel,
// lengths and points at a distance. Heights ride along unchanged.
#include <vector>

#include "engine/core/MathUtil.h"

namespace maps::polyline {

using engine::Vec2;
using engine::Vec3;

// Right of a travel direction in the ground plane (+Z travel: +X).
inline Vec3 rightOf(const Vec3& dir) { return glm::normalize(Vec3(dir.z, 0.0f, -dir.x) + Vec3(1e-9f, 0.0f, 0.0f)); }

// The line moved `offset` metres to the right of its direction of travel (mitred corners,
// limited so hairpins do not spike).
std::vector<Vec3> offset(const std::vector<Vec3>& line, float offset);
float length(const std::vector<Vec3>& line);
// Point at distance s from the start (clamped), and the travel direction there.
Vec3 pointAt(const std::vector<Vec3>& line, float s, Vec3* direction = nullptr);
// The part of the line between distances s0 and s1.
std::vector<Vec3> slice(const std::vector<Vec3>& line, float s0, float s1);

}  // namespace maps::polyline
