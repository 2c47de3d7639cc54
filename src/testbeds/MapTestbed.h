#pragma once
// The map testbeds: "map" builds MOUNTAIN CITY and circles it with a high camera so the
// town, the mountain road and the props can be looked over; "mapdrive" puts the chosen
// car at the map's normal start with the game's controls and a chase view.
namespace engine {
class Scene;
}

namespace testbeds {

void buildMapTestbed(engine::Scene& scene);
void buildMapDriveTestbed(engine::Scene& scene);
void registerMapTestbed();

}  // namespace testbeds
