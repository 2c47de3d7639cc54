#pragma once
// "gasstation": MOUNTAIN CITY with the player's car parked at the pumps when the map
// starts, so the zone opens the gas-station panel on its own a second later.
namespace engine {
class Scene;
}

namespace testbeds {

void buildGasStationTestbed(engine::Scene& scene);
void registerGasStationTestbed();

}  // namespace testbeds
