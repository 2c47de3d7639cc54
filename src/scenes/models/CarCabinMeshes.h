#pragma once
// The cabin of a car body: the painted roof and window frames, the glass panes (split by
// a dark B-pillar on four-door styles; a roadster keeps only its windscreen) and the
// interior seen through them (seats with headrests, dash, console), all cut from the
// corners and the cockpit well that CarBodyShape computes.
#include <memory>

#include "engine/render/Mesh.h"
#include "scenes/models/CarBodyShape.h"

namespace scenes {

struct CarCabinMeshes {
    std::shared_ptr<engine::Mesh> roof;        // painted (empty on a convertible)
    std::shared_ptr<engine::Mesh> frames;      // painted: the side window surrounds
    std::shared_ptr<engine::Mesh> pillars;     // dark trim between the side panes (may be empty)
    std::shared_ptr<engine::Mesh> windscreen;  // glass
    std::shared_ptr<engine::Mesh> rearWindow;  // glass (these three empty on a convertible)
    std::shared_ptr<engine::Mesh> sideLeft;    // glass
    std::shared_ptr<engine::Mesh> sideRight;   // glass
    // Vertex-coloured (seats, dash, console; a roadster's roll hoops), for a white material.
    std::shared_ptr<engine::Mesh> interior;
    int seats = 0;                             // front seats plus rear places
    engine::Vec3 steeringWheelAt{0.0f};        // centre of the steering wheel (left-hand drive)
};

CarCabinMeshes buildCabinMeshes(const CarBodyShape& shape);

}  // namespace scenes
