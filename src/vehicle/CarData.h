#pragma once
// The nine cars' physics and looks as read from assets/cars.json: everything the car
// builder needs to make a drivable car (body, wheels, suspension, controller tuning) and
// the dimensions the renderer needs to model it. Loading never throws: every bad field is
// logged with the file name and its JSON path, and a broken file yields no catalogue.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"

namespace vehicle {

enum class CarDriveType { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };
enum class SpeedType { MPH = 0, KPH = 1 };

// A model's own touches on its body style (the optional "shape" block of a look): each
// field left empty keeps the style's value. Fractions of the car's height (heights) or
// length (stations, 0 at the tail, 1 at the nose); clearance and tyreWidth in metres.
struct CarShape {
    std::optional<float> clearance, noseHeight, cowlHeight, beltHeight, tailHeight, bedHeight;
    std::optional<float> rearWindowBase, roofRear, roofFront, windscreenBase;
    std::optional<float> tumblehome, noseTaper, tailTaper, tyreWidth;
    std::optional<int> rimSpokes;
    std::optional<engine::Vec3> rimColour;
    std::optional<bool> convertible, bPillar, rearSeats, rearWing, roofRails, centreExhaust, loadBed, bonnetScoop;
};

// Sizes the model is built from, in metres.
struct CarLook {
    // "sedan", "hatchback", "coupe", "supercar", "hypercar", "roadster", "wagon", "suv" or "pickup"
    std::string style = "sedan";
    CarShape shape;
    engine::Vec3 bodyColour{0.8f, 0.8f, 0.8f};
    float length = 4.6f;
    float width = 1.85f;
    float height = 1.42f;
    float wheelbase = 2.8f;
    float track = 1.58f;
};

struct WheelSpec {
    float radius = 0.34f;
    float mass = 20.0f;
    float frontAxleZ = 1.4f;   // body-local z of the front wheel mounts
    float rearAxleZ = -1.4f;   // body-local z of the rear wheel mounts
    float halfTrack = 0.79f;   // body-local |x| of every mount
    float mountHeight = 0.45f; // body-local y of every mount
    float spring = 35000.0f;   // N/m
    float damper = 4500.0f;    // N s/m
    float travel = 0.2f;       // suspension travel, m
    float target = 0.5f;       // rest position within the travel, 0..1
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
};

// How the car's engine sounds (the "sound" block of cars.json; optional, these defaults are
// a plain four). The note's pitch runs from idleRpm to limiterRpm with the revs.
struct EngineVoice {
    int cylinders = 4;
    std::vector<float> firing;  // crank degrees between firings over the 720 of a cycle; empty = even
    float idleRpm = 800.0f;
    float limiterRpm = 6500.0f;
    float rasp = 0.4f;    // 0..1: ringing, bright exhaust against a dull one
    float rumble = 0.2f;  // 0..1: cylinder-to-cylinder unevenness, the burble
    float intake = 0.3f;  // 0..1: induction noise
};

// The values a car model's editor would hold: body and wheels for the builder, tuning for
// the car's controller. Defaults make a plain, drivable 1.5 t sedan.
struct CarSpec {
    std::string name = "Car";
    CarLook look;
    float mass = 1500.0f;
    engine::Vec3 bodySize{1.85f, 0.9f, 4.6f};  // box collider, width x height x length
    engine::Vec3 bodyCentre{0.0f, 0.75f, 0.0f};
    float drag = 0.0f;  // rigid-body linear drag
    WheelSpec wheels;

    engine::Vec3 centreOfMass{0.0f, 0.3f, 0.0f};
    float maximumSteerAngle = 30.0f;
    float steerHelper = 0.6f;
    float tractionControl = 0.5f;
    float fullTorqueOverAllWheels = 2500.0f;  // the stored torque replaces it on the player car
    float reverseTorque = 800.0f;
    float brakeTorque = 2500.0f;
    float slipLimit = 0.4f;
    CarDriveType driveType = CarDriveType::FourWheelDrive;
    SpeedType speedType = SpeedType::KPH;
    float topSpeed = 250.0f;
    int gears = 5;
    float downforce = 100.0f;
    float revRangeBoundary = 1.0f;
    EngineVoice sound;
};

inline constexpr int CarCatalogueSize = 9;

struct CarCatalogue {
    std::array<CarSpec, CarCatalogueSize> cars;
};

// Reads the catalogue file. On any problem it logs one "cars" warning per problem, in the
// form "cars.json: /cars/3/wheels/radius: missing", and returns nothing.
std::optional<CarCatalogue> loadCarCatalogue(const std::filesystem::path& path);
// The same from text already in memory; `fileName` only labels the messages.
std::optional<CarCatalogue> parseCarCatalogue(const std::string& text, const std::string& fileName);

// The catalogue shipped with the game (TARMAC_ASSET_DIR/cars.json).
std::filesystem::path defaultCarCataloguePath();

const char* toString(CarDriveType t);
const char* toString(SpeedType t);

}  // namespace vehicle
