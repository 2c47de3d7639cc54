#pragma once
// Tags, names and physics layers by which the traffic and the rest of the game know each
// other, and the layer rules that keep the traffic's own sensors from seeing each other.
#include <string_view>

namespace engine {
class Object;
class PhysicsWorld;
}  // namespace engine

namespace traffic {

inline constexpr const char* TrafficCarTag = "AIVehicle";  // a traffic car's body
inline constexpr const char* ObstacleTag = "AIObstacle";   // what other traffic cars brake for
inline constexpr const char* PlayerTag = "Player";
inline constexpr const char* LightTag = "TrafficLight";
inline constexpr const char* NodesTag = "Nodes";
inline constexpr const char* HumansTag = "Humans";
inline constexpr const char* PoolName = "AI";  // the traffic pool's top-level object

namespace layers {
inline constexpr int Sensor = 8;    // traffic cars' sensor zones
inline constexpr int NearMiss = 9;  // the player's near-miss zone
inline constexpr int Obstacle = 10; // the volumes traffic sensors brake for
inline constexpr int Body = 11;     // traffic cars' bodies
inline constexpr int PedestrianBody = 12;   // a pedestrian's own small volume: crossings and path nodes
inline constexpr int PedestrianWatch = 13;  // the volume round a pedestrian that cars drive into
}  // namespace layers

inline constexpr const char* CrossingTag = "HTF";           // a crossing signal's zone
inline constexpr const char* WanderersName = "H_AI";        // the top-level parent of wandering pedestrians

// Sensors see neither each other, nor the near-miss zone, nor traffic bodies (a car brakes
// for another car's obstacle volume); obstacle volumes are seen by sensors alone; the
// near-miss zone sees traffic bodies alone.
void setupTrafficLayers(engine::PhysicsWorld& world);
// A pedestrian's body meets only crossing zones and path nodes (on the ignore-raycast
// layer); its watch meets only cars: the player's (default layer) and traffic bodies, and
// never the static map that shares the default layer.
void setupPedestrianLayers(engine::PhysicsWorld& world);

// An object with a tag other than the empty or "Untagged" one.
bool isTagged(const engine::Object& o);
bool hasTag(const engine::Object& o, std::string_view tag);
// The top of the object's tree (the object itself at the top level).
engine::Object& rootOf(engine::Object& o);

}  // namespace traffic
