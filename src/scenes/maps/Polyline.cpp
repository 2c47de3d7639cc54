/*
 * Works on centre lines as lists of points, measuring distance in the ground plane while heights
 * are interpolated or carried over. The slice takes its two ends from pointAt, and both add up
 * segments the same way as length, so a distance from one fits the others. Lines too short to have
 * a direction get a fallback instead of a division by zero.
 */
#include "scenes/maps/Polyline.h"

#include <algorithm>
#include <cmath>

namespace maps::polyline {

namespace {
// Coincident points have no direction, so +Z stands in.
Vec3 flatDir(const Vec3& a, const Vec3& b) {
    Vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    const float l = glm::length(d);
    return l > 1e-6f ? d / l : Vec3(0.0f, 0.0f, 1.0f);
}
}  // namespace

std::vector<Vec3> offset(const std::vector<Vec3>& line, float off) {
    std::vector<Vec3> out;
    const size_t n = line.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 nPrev = i > 0 ? rightOf(flatDir(line[i - 1], line[i])) : Vec3(0.0f);
        const Vec3 nNext = i + 1 < n ? rightOf(flatDir(line[i], line[i + 1])) : Vec3(0.0f);
        Vec3 nrm = nPrev + nNext;
        const float l = glm::length(nrm);
        nrm = l > 1e-6f ? nrm / l : (i > 0 ? nPrev : nNext);
        const Vec3 ref = i > 0 ? nPrev : nNext;
        // Lengthens the shift at a corner so that both segments keep their distance: a right-angle
        // bend gives a dot of 0.71 and a scale of 1.41. The floor of 0.5 caps it at twice the
        // offset.
        const float scale = 1.0f / std::max(glm::dot(nrm, ref), 0.5f);
        out.push_back(line[i] + nrm * (off * scale));
    }
    return out;
}

float length(const std::vector<Vec3>& line) {
    float s = 0.0f;
    for (size_t i = 0; i + 1 < line.size(); ++i) s += glm::length(Vec2(line[i + 1].x - line[i].x, line[i + 1].z - line[i].z));
    return s;
}

Vec3 pointAt(const std::vector<Vec3>& line, float s, Vec3* direction) {
    if (line.empty()) return Vec3(0.0f);
    if (line.size() == 1) {
        if (direction) *direction = Vec3(0.0f, 0.0f, 1.0f);
        return line[0];
    }
    s = std::max(s, 0.0f);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const float seg = glm::length(Vec2(line[i + 1].x - line[i].x, line[i + 1].z - line[i].z));
        // The last segment takes any distance left over, and the clamp on t then yields the end
        // point.
        if (s <= seg || i + 2 == line.size()) {
            const float t = seg > 1e-6f ? std::clamp(s / seg, 0.0f, 1.0f) : 0.0f;
            if (direction) *direction = flatDir(line[i], line[i + 1]);
            return line[i] + (line[i + 1] - line[i]) * t;
        }
        s -= seg;
    }
    return line.back();
}

std::vector<Vec3> slice(const std::vector<Vec3>& line, float s0, float s1) {
    std::vector<Vec3> out;
    if (line.size() < 2 || s1 <= s0) return out;
    out.push_back(pointAt(line, s0));
    float s = 0.0f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        s += glm::length(Vec2(line[i + 1].x - line[i].x, line[i + 1].z - line[i].z));
        // Points within 5 cm of either cut are dropped to avoid tiny segments there.
        if (s > s0 + 0.05f && s < s1 - 0.05f) out.push_back(line[i + 1]);
    }
    out.push_back(pointAt(line, s1));
    return out;
}

}  // namespace maps::polyline
