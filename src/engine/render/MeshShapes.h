#pragma once
// Builders for the simple shapes the game assembles its low-poly look from, and the blob
// shadow under a car. Every shape comes with normals and bounds, centred on the origin.
#include <memory>

#include "engine/core/MathUtil.h"
#include "engine/render/Mesh.h"

namespace engine {

class Object;
class MeshRenderer;

namespace shapes {

// Box of the given full size, flat-shaded (4 vertices per face).
std::shared_ptr<Mesh> box(const Vec3& size);
// UV sphere, smooth-shaded.
std::shared_ptr<Mesh> sphere(float radius, int segments = 16, int rings = 10);
// Cylinder along Y, smooth sides and flat caps.
std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 16);
// Flat rectangle in the XZ plane facing up (+Y), uvs 0..1.
std::shared_ptr<Mesh> plane(float width, float length);
// Flat rectangle in the XY plane facing -Z (towards a camera looking +Z at it), uvs 0..1.
std::shared_ptr<Mesh> quad(float width, float height);

// A dark, soft-edged transparent quad lying just above the ground under `parent`
// (a car's shadow), a stand-in that hides where the sun's shadow map draws the real one.
// Returns the renderer of the new child object "Shadow".
MeshRenderer& addBlobShadow(Object& parent, float width, float length, float opacity = 0.55f,
                            float height = 0.03f);

}  // namespace shapes
}  // namespace engine
