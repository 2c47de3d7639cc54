#pragma once
// The modelled instrument cluster inside a car: a binnacle just ahead of the steering
// wheel with a rev dial and a speed dial, their ticks, and two needles that a
// SpeedometerInCar turns. What the driver sees from the interior camera, where the
// on-screen cluster is hidden.
namespace engine {
class Object;
}

namespace dashboard {
class SpeedometerInCar;
}

namespace scenes {

// Adds "Instrument Cluster" (and its needles) under the car's "Model" next to its
// "SteeringWheel". Returns the gauge driver, or nullptr (with a warning) when the car has
// no built model.
dashboard::SpeedometerInCar* addInstrumentCluster(engine::Object& car, int carIndex);

}  // namespace scenes
