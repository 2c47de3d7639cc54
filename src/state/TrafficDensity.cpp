/*
 * Converts a density level between its stored integer, the enum, a spawn factor and a label.
 * storedDensity takes the key as a parameter, so another option with the same four levels can
 * share its checks.
 */
#include "state/TrafficDensity.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace state {

TrafficDensity storedDensity(std::string_view key) {
    if (!engine::prefs().hasKey(key)) return TrafficDensity::Normal;
    const int v = engine::prefs().getInt(key);
    // The range is tested before the cast: a stored 7 becomes Normal, not an enum value that the
    // switches below have no case for.
    return v >= 0 && v <= 3 ? TrafficDensity(v) : TrafficDensity::Normal;
}

TrafficDensity storedTrafficDensity() { return storedDensity(keys::TrafficDensity); }

void storeTrafficDensity(TrafficDensity d) { engine::prefs().setInt(keys::TrafficDensity, int(d)); }

float trafficDensityScale(TrafficDensity d) {
    switch (d) {
        case TrafficDensity::Off: return 0.0f;
        case TrafficDensity::Low: return 0.5f;
        case TrafficDensity::Normal: return 1.0f;
        case TrafficDensity::High: return 2.0f;
    }
    // Reached only by a value outside the four levels, which counts as Normal here and in the
    // label below.
    return 1.0f;
}

const char* trafficDensityLabel(TrafficDensity d) {
    switch (d) {
        case TrafficDensity::Off: return "OFF";
        case TrafficDensity::Low: return "LOW";
        case TrafficDensity::Normal: return "NORMAL";
        case TrafficDensity::High: return "HIGH";
    }
    return "NORMAL";
}

}  // namespace state
