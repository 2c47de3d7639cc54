/*
 * Turns a grid of heights into a Bullet terrain shape and samples the same grid for height
 * queries. createShape also records the height range that shapeCentre uses, so it has to run
 * before the centre is read. heightAt works straight from the public fields and needs no shape.
 */
#include "engine/physics/HeightfieldCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine {

HeightfieldCollider::HeightfieldCollider() = default;
// Leaves out the sample buffer and height range, which createShape fills in for the copy itself.
HeightfieldCollider::HeightfieldCollider(const HeightfieldCollider& o)
    : Collider(o), width(o.width), depth(o.depth), cellSize(o.cellSize), heights(o.heights) {}
HeightfieldCollider::~HeightfieldCollider() = default;

btCollisionShape* HeightfieldCollider::createShape(const Vec3& scale) const {
    const std::string& name = object().name;
    if (width < 2 || depth < 2 || heights.size() != size_t(width) * size_t(depth)) {
        log::warn("physics", "heightfield on '" + name + "' needs width, depth >= 2 and width*depth heights; not added");
        return nullptr;
    }
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
        log::warn("physics", "heightfield on '" + name + "' has an invalid cell size; not added");
        return nullptr;
    }
    // Bullet keeps only a pointer to the samples, so it gets a private copy held by data_; editing
    // or resizing `heights` later cannot disturb a live shape.
    auto data = std::make_shared<std::vector<float>>(heights);
    for (float& h : *data)
        if (!std::isfinite(h)) h = 0.0f;  // a hole would let cars fall through; flatten it
    auto [lo, hi] = std::minmax_element(data->begin(), data->end());
    minH_ = *lo;
    maxH_ = *hi;
    // Keeps the bounding box from having zero thickness: flat ground at 5 gets the range 5 to
    // 5.001.
    if (maxH_ - minH_ < 1e-3f) maxH_ = minH_ + 1e-3f;
    data_ = data;
    auto* s = new btHeightfieldTerrainShape(width, depth, data->data(), minH_, maxH_, 1, false);
    s->setLocalScaling(btVector3(cellSize * std::fabs(scale.x), std::fabs(scale.y), cellSize * std::fabs(scale.z)));
    return s;
}

// Left unscaled, because the caller multiplies by the object's scale. Five samples along X with a
// cell size of 2 span 8, so the centre is at x = 4.
Vec3 HeightfieldCollider::shapeCentre() const {
    // Bullet centres the field on its bounding box; our grid starts at the object's origin.
    return {0.5f * float(width - 1) * cellSize, 0.5f * (minH_ + maxH_), 0.5f * float(depth - 1) * cellSize};
}

float HeightfieldCollider::heightAt(float x, float z) const {
    if (width < 2 || depth < 2 || heights.size() != size_t(width) * size_t(depth) || !(cellSize > 0.0f)) return 0.0f;
    float fx = x / cellSize, fz = z / cellSize;
    if (!(fx >= 0.0f && fz >= 0.0f && fx <= float(width - 1) && fz <= float(depth - 1))) return 0.0f;
    // Capped at the last cell so that a point on the far edge still has a neighbour: with width 5
    // and fx = 4, ix is 3 and tx is 1, which picks sample 4 exactly.
    int ix = std::min(int(fx), width - 2), iz = std::min(int(fz), depth - 2);
    float tx = fx - float(ix), tz = fz - float(iz);
    auto h = [&](int i, int k) { return heights[size_t(k) * size_t(width) + size_t(i)]; };
    // Blends along X on the two rows of the cell, then between them along Z. Heights of 0 and 2 on
    // one row and 4 and 6 on the other give 1, 5 and finally 3 in the middle.
    float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}

}  // namespace engine
