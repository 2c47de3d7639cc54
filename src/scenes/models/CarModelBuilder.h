#pragma once
// Builds the visible model of a catalogue car under a car object, from the car's
// dimensions and body style: a lofted hull with wheel arches, the cabin, lamps, wheels,
// number plates, steering wheel and exhaust. Later code finds the parts by these names
// (all under the child "Model"; the CarModel component there lists them as well):
//
//   Body                 painted parts (hull, roof, window surrounds, mirrors): one
//                        renderer each, the body colour in each own material
//   Glass                window panes (transparent): Windscreen, RearWindow, SideWindow L/R
//   Trim                 dark and chrome parts that are never painted, Interior, lamp housings
//   DRL, LowBeam, HighBeam, ReverseLights, BrakeLights
//                        switchable light groups: emissive lenses, shown or hidden as a
//                        whole; LowBeam and HighBeam carry a spot light "Beam", LowBeam
//                        holds the rear "TailLights", BrakeLights the high third lamp.
//                        All start hidden.
//   NumberPlate          rear plate with its TextMesh3D child "Plate Text"
//   NumberPlate Front    front plate, same layout
//   SteeringWheel        turns about its own z axis (the column), left-hand drive
//   Exhaust              the pipes; its hidden child ExhaustFlame is the backfire flame
//   Shadow               soft blob on the ground
//
// Wheels: the visual of wheel i is a "Wheel" object with children "Tyre", "Rim" and
// "BrakeDisc", placed under the car controller's wheel mesh object i (which the
// controller moves to the wheel collider's pose), or under "Model" at the wheel's rest
// position when the car has no controller (a display car).
#include <string>

#include "vehicle/CarData.h"

namespace engine {
class Object;
}

namespace scenes {

class CarModel;

// Names of the parts, for the code that looks them up.
namespace carpart {
inline constexpr const char* Model = "Model";
inline constexpr const char* Body = "Body";
inline constexpr const char* Glass = "Glass";
inline constexpr const char* Trim = "Trim";
inline constexpr const char* DRL = "DRL";
inline constexpr const char* LowBeam = "LowBeam";
inline constexpr const char* HighBeam = "HighBeam";
inline constexpr const char* ReverseLights = "ReverseLights";
inline constexpr const char* BrakeLights = "BrakeLights";
inline constexpr const char* TailLights = "TailLights";
inline constexpr const char* NumberPlate = "NumberPlate";
inline constexpr const char* NumberPlateFront = "NumberPlate Front";
inline constexpr const char* PlateText = "Plate Text";
inline constexpr const char* SteeringWheel = "SteeringWheel";
inline constexpr const char* Exhaust = "Exhaust";
inline constexpr const char* ExhaustFlame = "ExhaustFlame";
inline constexpr const char* Wheel = "Wheel";
inline constexpr const char* Tyre = "Tyre";
inline constexpr const char* Rim = "Rim";
inline constexpr const char* BrakeDisc = "BrakeDisc";
inline constexpr const char* Beam = "Beam";
}  // namespace carpart

class CarModelBuilder {
public:
    CarModelBuilder(const vehicle::CarSpec& carSpec, int carIndex) : carSpec_(carSpec), carIndex_(carIndex) {}

    // Adds the model under `car` and returns its part list. If `car` carries a
    // CarController, the wheel visuals go under its wheel meshes and its backfire flame
    // becomes the model's ExhaustFlame.
    CarModel& build(engine::Object& car) const;

    // The plate text of car `carIndex`.
    static std::string plateText(int carIndex);

private:
    vehicle::CarSpec carSpec_;
    int carIndex_;
};

}  // namespace scenes
