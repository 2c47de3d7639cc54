/*
 * Passes each object and renderer reference the component holds through the clone map; a reference
 * added to CarModel needs a place in these loops, or it is never remapped.
 */
#include "scenes/models/CarModel.h"

#include "engine/core/Object.h"

namespace scenes {

void CarModel::remapRefs(const engine::CloneMap& map) {
    for (auto* list : {&paint, &glass, &rims, &brakeDiscs})
        for (RendererRef& r : *list) map.remap(r);
    for (ObjectRef* r : {&body, &glassGroup, &drl, &lowBeam, &highBeam, &reverseLights, &brakeLights, &tailLights,
                         &steeringWheel, &numberPlate, &numberPlateFront, &exhaust, &exhaustFlame})
        map.remap(*r);
    for (ObjectRef& r : wheels) map.remap(r);
}

}  // namespace scenes
