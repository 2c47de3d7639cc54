#pragma once
// The in-car screen on the dash top, right of the instrument cluster and turned to the driver:
// a bezel and a display whose InCarGPS shows the GPS map, or the rear view in reverse.
#include <memory>

#include "engine/render/RenderTexture.h"

namespace engine {
class Object;
}

namespace dashboard {
class InCarGPS;
}

namespace scenes {

// Adds "GPS Screen" under the car's "Model", beside its "Instrument Cluster" (or, without
// one, where it would be beside the "SteeringWheel"). Either image may be missing: that
// side of the switch shows a dark screen. Returns nullptr (with a warning) when the car
// has no built model.
dashboard::InCarGPS* addInCarScreen(engine::Object& car, std::shared_ptr<engine::RenderTexture> map,
                                    std::shared_ptr<engine::RenderTexture> rearView);

}  // namespace scenes
