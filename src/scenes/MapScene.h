#pragma once
// Assembles a map scene: the world built from the map file, the player's car from the
// spawner at the start point of the running challenge, the driving HUD and dashboard,
// the views, the day-and-night light, and the map activities (challenge manager with its
// menus, a zone component on every trigger, the gas station) and the traffic (spawner,
// pool and worker job). A map that does not load leaves a scene that reports it and goes
// back to the menu.
#include <array>
#include <string>

namespace engine {
class Scene;
}

namespace scenes {

// Build index of the menu scene, where a broken map returns to.
inline constexpr int MenuSceneIndex = 1;

// Object names other code and tests look up.
namespace mapnames {
inline constexpr const char* Spawner = "Car Spawner";
inline constexpr const char* Challenges = "Challenges Manager";
inline constexpr const char* GasMenu = "Gas Station Menu";
inline constexpr const char* Traffic = "AI";
inline constexpr const char* TrafficSpawner = "Traffic Spawner";
inline constexpr const char* TrafficJob = "Traffic Job";
inline constexpr const char* PedestrianSpawner = "Pedestrian Spawner";
inline constexpr const char* MapError = "Map Error";
}  // namespace mapnames

// Fills `scene` from the map file at `mapPath`; returns false (and builds the way back to
// the menu) when the map does not load.
bool buildMapScene(engine::Scene& scene, int sceneIndex, const std::string& mapPath);

// The map scenes by build index, each with its name and its shipped file.
struct MapSceneEntry {
    int scene;
    const char* name;
    const char* file;
};
inline constexpr std::array<MapSceneEntry, 4> MapScenes{{{2, "MOUNTAIN CITY", "mountain_city.json"},
                                                         {3, "HILL TOWN", "hill_town.json"},
                                                         {4, "LOOP TOWN", "loop_town.json"},
                                                         {5, "RACE TRACK", "race_track.json"}}};

// The shipped file of map scene `sceneIndex`; empty for a scene that is no map.
std::string mapPath(int sceneIndex);
// The shipped file of MOUNTAIN CITY, and its scene built from it.
std::string mountainCityPath();
void buildMountainCity(engine::Scene& scene);

}  // namespace scenes
