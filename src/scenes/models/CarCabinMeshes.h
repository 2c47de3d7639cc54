#pragma once
// The cabin of a car body: the painted roof and window frames, the glass panes (split by
// a dark B-pillar on four-door styles) and the dark interior seen through them, all cut
// from the corners that CarBodyShape computes.
#include <memory>

#include "engine/render/Mesh.h"
#include "scenes/models/CarBodyShape.h"

namespace scenes {

struct CarCabinMeshes {
    std::shared_ptr<engine::Mesh> roof;        // painted
    std::shared_ptr<engine::Mesh> frames;      // painted: the side window surrounds
    std::shared_ptr<engine::Mesh> pillars;     // dark trim between the side panes (may be empty)
    std::shared_ptr<engine::Mesh> windscreen;  // glass
    std::shared_ptr<engine::Mesh> rearWindow;  // glass
    std::shared_ptr<engine::Mesh> sideLeft;    // glass
    std::shared_ptr<engine::Mesh> sideRight;   // glass
    std::shared_ptr<engine::Mesh> interior;    // dark: floor, dash and seats
    engine::Vec3 steeringWheelAt{0.0f};        // centre of the steering wheel (left-hand drive)
};

CarCabinMeshes buildCabinMeshes(const CarBodyShape& shape);

}  // namespace scenes
