#pragma once
// Static terrain from a grid of heights. Sample (x, z) sits at local position
// (x * cellSize, heights[z * width + x], z * cellSize): the grid starts at the object's
// origin and extends along +X and +Z.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class HeightfieldCollider : public Collider {
public:
    HeightfieldCollider();
    HeightfieldCollider(const HeightfieldCollider& other);
    ~HeightfieldCollider() override;

    int width = 0;  // samples along X
    int depth = 0;  // samples along Z
    float cellSize = 1.0f;
    std::vector<float> heights;

    // Height of the surface at a local (x, z) position (bilinear between samples), or 0 outside.
    float heightAt(float localX, float localZ) const;

    btCollisionShape* createShape(const Vec3& scale) const override;
    Vec3 shapeCentre() const override;
    bool staticOnly() const override { return true; }

private:
    mutable std::shared_ptr<std::vector<float>> data_;  // Bullet reads the samples in place
    mutable float minH_ = 0.0f, maxH_ = 0.0f;
};

}  // namespace engine
