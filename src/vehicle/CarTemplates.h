#pragma once
// The templates of the nine catalogue cars as the spawner builds them: physics from
// cars.json (each car's controller carries its own index, so it loads its own stored
// torque), the visible model, tyre tuning, brake heat and squeal, the reversing sensor,
// the shadow and the driver's input bridge. Display templates build the model only.
#include <vector>

#include "vehicle/CarData.h"
#include "vehicle/CarTemplate.h"

namespace vehicle {

// Where the template parts sit on a car built from `spec`.
inline constexpr const char* BrakeSquealName = "Brake Squeal";
inline constexpr const char* ParkingSensorName = "Parking Sensor";
// Heat (km/h times seconds of braking) at which the brakes are fully faded: half of it
// makes the discs glow full red, about two seconds of braking from well over 100 km/h.
inline constexpr float DefaultFadeResist = 300.0f;

// The player's car `carIndex` from the shipped catalogue. An index outside 0..8 is logged
// and gives car 0; a catalogue that does not load gives a plain default car.
CarTemplate carTemplate(int carIndex);
// The same from a catalogue entry of your own.
CarTemplate carTemplate(const CarSpec& spec, int carIndex);
// All nine, in car-index order (a driving scene's spawner list).
std::vector<CarTemplate> carTemplates();

// A parked model of car `carIndex` without physics or controls (the garage's browser).
CarTemplate displayCarTemplate(int carIndex);
std::vector<CarTemplate> displayCarTemplates();

// The catalogue entry a template of `carIndex` uses.
const CarSpec& catalogueCar(int carIndex);

}  // namespace vehicle
