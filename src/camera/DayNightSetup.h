#pragma once
// Puts the day-and-night cycle into a driving scene: a "Light Manager" object with the
// game's standard day, driving the given sun, and the player car's headlight beams.
namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace camera {

class LightManager;

// `sun`: the object with the scene's directional light (nullptr: ambient and sky only).
LightManager& addDayNight(engine::Scene& scene, engine::Object* sun);

}  // namespace camera
