#pragma once
// Meshes of the small car parts that every style shares: tyre, rim and brake disc (built
// with their outer face towards +x and spinning about x), steering wheel (in the XY plane,
// turning about z), exhaust pipe and its flame (pointing along -z).
#include <memory>

#include "engine/render/Mesh.h"

namespace scenes::carparts {

std::shared_ptr<engine::Mesh> tyre(float radius, float width);
std::shared_ptr<engine::Mesh> rim(float radius, float width, int spokes);
std::shared_ptr<engine::Mesh> brakeDisc(float radius, float width);
std::shared_ptr<engine::Mesh> steeringWheel(float radius);
// One mesh holding a pipe at each x offset in `xs` (at most two).
std::shared_ptr<engine::Mesh> exhaustPipes(float radius, float length, float x0, float x1);
std::shared_ptr<engine::Mesh> exhaustFlames(float radius, float length, float x0, float x1);

}  // namespace scenes::carparts
