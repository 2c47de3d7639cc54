#pragma once
// The nine catalogue cars as the spawner builds them: physics from cars.json (each controller
// carries its own car index, so it loads its own stored torque), model, input bridge, tyre
// tuning, skid, brake and sensor effects, the shadow, dents and sparks, and the near-miss
// zone. Display templates: the model only.
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"

#include "vehicle/CarData.h"
#include "vehicle/CarTemplate.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace scenes {

class CarModel;

// Names of the parts the templates add to a car.
inline constexpr const char* BrakeSquealName = "Brake Squeal";
inline constexpr const char* ParkingSensorName = "Parking Sensor";
inline constexpr const char* NearMissZoneName = "Near Miss Zone";
// How far the near-miss zone reaches past the body's box, metres: on each side, at each
// end, and in height in all.
inline constexpr float NearMissSideMargin = 1.5f;
inline constexpr float NearMissEndMargin = 1.0f;
inline constexpr float NearMissHeightMargin = 0.6f;
// Heat (km/h times seconds of braking) at which the brakes are fully faded: half of it
// makes the discs glow full red, about two seconds of braking from well over 100 km/h.
inline constexpr float DefaultFadeResist = 300.0f;

// The player's car `carIndex` from the shipped catalogue. An index outside 0..8 is logged
// and gives car 0; a catalogue that does not load gives a plain default car.
vehicle::CarTemplate carTemplate(int carIndex);
// The same from a catalogue entry of your own.
vehicle::CarTemplate carTemplate(const vehicle::CarSpec& data, int carIndex);
// All nine, in car-index order (a driving scene's spawner list).
std::vector<vehicle::CarTemplate> carTemplates();

// The drag-race opponent: car `carIndex` driven by its controller's automatic mode,
// tagged "DragCar", with a paint of its own (never the player's colour `playerPaint`) and
// none of the player's in-car parts.
engine::Object& buildDragOpponent(engine::Scene& scene, int carIndex, int playerPaint, const engine::Vec3& position,
                                  const engine::Quat& rotation);
// Which car the opponent drives against the player's car `playerCar`: the next one up the
// catalogue, or the same car when there is none above it.
int dragOpponentCar(int playerCar);

// A parked model of car `carIndex` without physics or controls (the garage's browser).
vehicle::CarTemplate displayCarTemplate(int carIndex);
std::vector<vehicle::CarTemplate> displayCarTemplates();

// The catalogue entry a template of `carIndex` uses.
const vehicle::CarSpec& catalogueCar(int carIndex);
// `carIndex` when it names a catalogue car; otherwise logged, and car 0.
int checkedCarIndex(int carIndex);

// Puts `text` on the model's number plates and stops them copying the player's plate: for
// the cars that are not the player's.
void setOwnPlates(CarModel& model, const std::string& text);

}  // namespace scenes
