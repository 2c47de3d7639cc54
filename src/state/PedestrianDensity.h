#pragma once
// The player's pedestrian density option: the same four levels as the traffic's, as a
// factor on the map's pedestrian pool and on its spawn ticks per second; OFF also leaves
// the chatting groups empty.
#include "state/TrafficDensity.h"

namespace state {

using PedestrianDensity = TrafficDensity;

// The stored choice; none (or out of range) is Normal.
PedestrianDensity storedPedestrianDensity();
void storePedestrianDensity(PedestrianDensity d);
inline float densityScale(PedestrianDensity d) { return trafficDensityScale(d); }

}  // namespace state
