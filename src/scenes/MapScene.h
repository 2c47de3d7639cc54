#pragma once
// Assembles a map scene: the world built from the map file, the player's car from the
// spawner at the start point of the running challenge, the driving HUD and dashboard,
// the views, the day-and-night light, and the map activities (challenge manager with its
// menus, a zone component on every trigger, the gas station) and the traffic (spawner,
// pool and worker job). A map that does not load leaves a scene that reports it and goes
// back to the menu.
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

// The shipped file of MOUNTAIN CITY.
std::string mountainCityPath();
void buildMountainCity(engine::Scene& scene);

}  // namespace scenes
