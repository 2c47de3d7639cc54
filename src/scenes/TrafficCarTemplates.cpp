#include "scenes/TrafficCarTemplates.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace scenes {

vehicle::CarTemplate trafficCarTemplate(int carIndex) {
    return [carIndex](engine::Scene& scene, const engine::Vec3& position, const engine::Quat& rotation) -> engine::Object& {
        engine::Object& o = scene.createObject("Traffic Car " + std::to_string(carIndex));
        o.transform().localPosition = position;
        o.transform().localRotation = rotation;
        return o;
    };
}

std::vector<vehicle::CarTemplate> trafficCarTemplates(const std::vector<int>& carIndices) {
    std::vector<vehicle::CarTemplate> out;
    if (carIndices.empty())
        for (int i = 0; i < 9; ++i) out.push_back(trafficCarTemplate(i));
    for (int i : carIndices) out.push_back(trafficCarTemplate(i));
    return out;
}

}  // namespace scenes
