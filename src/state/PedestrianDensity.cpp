/*
 * Keeps the pedestrian level under its own key and borrows the traffic option's range check on
 * reading.
 */
#include "state/PedestrianDensity.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace state {

PedestrianDensity storedPedestrianDensity() { return storedDensity(keys::PedestrianDensity); }

void storePedestrianDensity(PedestrianDensity d) { engine::prefs().setInt(keys::PedestrianDensity, int(d)); }

}  // namespace state
