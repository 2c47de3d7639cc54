#pragma once
// Where the map's zones are shown to a player looking for them: a glowing column over each
// zone in the world, a disc on the dashboard's GPS map and a dot on the pause menu's map,
// with the legend beside it. Coloured by kind: challenges, parking and fuel.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine
namespace maps {
struct MapWorld;
}

namespace scenes {

namespace hud {
struct PauseHud;
}

enum class ZoneKind { Challenge, Parking, Fuel };

struct ZoneMarker {
    ZoneKind kind = ZoneKind::Challenge;
    engine::Ref<engine::Object> zone;  // the trigger object, with its BoxCollider
};

engine::ui::Color zoneColour(ZoneKind kind);
const char* zoneLegend(ZoneKind kind);  // "CHALLENGE", "PARKING", "FUEL"

// The map's zones: the gas station's, then the challenge and parking zones in file order.
std::vector<ZoneMarker> zoneMarkers(const maps::MapWorld& world);

// Beacons, GPS discs, pause-map dots and the legend for `zones`.
void addZoneMarkers(engine::Scene& scene, const std::vector<ZoneMarker>& zones, const hud::PauseHud& pause);

}  // namespace scenes
