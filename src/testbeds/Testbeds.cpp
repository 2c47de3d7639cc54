/*
 * Gathers the registration of the testbeds into one plain list of calls, so a single call to
 * registerTestbeds adds their scenes under their names.
 */
#include "testbeds/Testbeds.h"

#include "engine/core/Testbed.h"
#include "testbeds/AudioTestbed.h"
#include "testbeds/CarGridTestbed.h"
#include "testbeds/DriveClockTestbeds.h"
#include "testbeds/DriveTestbed.h"
#include "testbeds/GasStationTestbed.h"
#include "testbeds/MapTestbed.h"
#include "testbeds/MirrorTestbed.h"
#include "testbeds/NightLightsTestbed.h"
#include "testbeds/PedestrianTestbed.h"
#include "testbeds/TownTrafficTestbeds.h"
#include "testbeds/TrafficTestbed.h"
#include "testbeds/UiTestbed.h"

namespace testbeds {

// Each testbed file defines its builder; add one line here per testbed.
void registerTestbeds() {
    registerAudioTestbed();
    registerCarGridTestbeds();
    registerDriveTestbed();
    registerDriveClockTestbeds();
    registerGasStationTestbed();
    registerMapTestbed();
    registerMirrorTestbed();
    registerNightLightsTestbed();
    registerPedestrianTestbed();
    // One call may add several scenes: this one registers seven, from "traffic-junction" to
    // "pedestrians-crossing", built from one shared builder with different spots.
    registerTownTrafficTestbeds();
    registerTrafficTestbed();
    registerUiTestbed();
}

}  // namespace testbeds
