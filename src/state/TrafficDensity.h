#pragma once
// The player's traffic density option: how many traffic cars a map keeps and how fast it
// places them, as factors on the map's own pool size and spawn rate.
#include <string_view>

namespace state {

enum class TrafficDensity { Off = 0, Low = 1, Normal = 2, High = 3 };

// The stored choice; a save that has none (or a value out of range) drives with Normal.
TrafficDensity storedTrafficDensity();
// The same for any key holding one of the four levels.
TrafficDensity storedDensity(std::string_view key);
void storeTrafficDensity(TrafficDensity d);
// Factor on the map's pool size and on its spawn ticks per second.
float trafficDensityScale(TrafficDensity d);
const char* trafficDensityLabel(TrafficDensity d);  // "OFF", "LOW", "NORMAL", "HIGH"

}  // namespace state
