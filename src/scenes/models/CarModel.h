#pragma once
// Sits on the root of a built car model ("Model") and lists its parts, so the colouring,
// light switching and brake-heat code can take them without searching names; the lists
// follow a clone of the car to the copy's own parts.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {

class CarModel : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::Object>;
    using RendererRef = engine::Ref<engine::MeshRenderer>;

    int carIndex = 0;

    std::vector<RendererRef> paint;       // every renderer under "Body"
    std::vector<RendererRef> glass;       // every renderer under "Glass"
    std::vector<RendererRef> rims;        // the four "Rim" renderers
    std::vector<RendererRef> brakeDiscs;  // the four "BrakeDisc" renderers

    ObjectRef body, glassGroup;
    ObjectRef drl, lowBeam, highBeam, reverseLights, brakeLights, tailLights;
    ObjectRef steeringWheel, numberPlate, numberPlateFront, exhaust, exhaustFlame;
    std::array<ObjectRef, 4> wheels;  // wheel visuals ("Wheel"), FL, FR, RL, RR

    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace scenes
