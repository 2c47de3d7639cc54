#pragma once
// Traffic cars as the traffic spawner copies them: one of the nine catalogue cars' bodies
// on four wheel colliders, driven by an ESVehicleAI, with anti-roll bars, the flip check,
// a sensor zone ahead, brake lamps and a random paint from the palette.
#include <vector>

#include "vehicle/CarTemplate.h"

namespace scenes {

// Traffic car of catalogue model `carIndex` (an index outside 0..8 is logged and gives 0).
vehicle::CarTemplate trafficCarTemplate(int carIndex);
// One template per listed model; an empty list gives all nine.
std::vector<vehicle::CarTemplate> trafficCarTemplates(const std::vector<int>& carIndices);

}  // namespace scenes
