#include "camera/HeadlightBeams.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace camera {

namespace {

constexpr std::string_view LowBeamGroup = "LowBeam";
constexpr std::string_view HighBeamGroup = "HighBeam";
constexpr const char* BeamName = "Beam";

// Light groups sit somewhere under the car's model; take the first of that name.
engine::Object* findGroup(engine::Object& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (child->name == name) return child.get();
        if (engine::Object* found = findGroup(*child, name)) return found;
    }
    return nullptr;
}

engine::Light* spotIn(engine::Object& group) {
    for (engine::Light* l : group.getComponentsInChildren<engine::Light>(true))
        if (l->type == engine::Light::Type::Spot) return l;
    return nullptr;
}

// Just in front of the group's lenses, on the car's centre line; a typical lamp height
// and nose when the group has nothing drawn.
engine::Vec3 beamOrigin(engine::Object& group) {
    if (auto* lens = group.getComponentInChildren<engine::MeshRenderer>(true)) {
        const engine::Bounds b = lens->worldBounds();
        const engine::Vec3 front = group.transform().inverseTransformPoint({b.center().x, b.center().y, b.max.z});
        const engine::Vec3 centre = group.transform().inverseTransformPoint(b.center());
        return {0.0f, centre.y, front.z + 0.1f};
    }
    return {0.0f, 0.7f, 2.2f};
}

}  // namespace

void HeadlightBeams::update() {
    // Map scenes spawn the car during their first frames, so keep looking until it is there.
    engine::Object* car = scene().findWithTag("Player");
    if (!car) return;
    if (fit(*car) == 0) engine::log::warn("daynight", "player car has no LowBeam/HighBeam groups; no headlight beams");
    setEnabled(false);
}

int HeadlightBeams::fit(engine::Object& car) const {
    int fitted = 0;
    for (auto [name, beam] : {std::pair{LowBeamGroup, &low}, std::pair{HighBeamGroup, &high}}) {
        engine::Object* group = findGroup(car, name);
        if (!group) continue;
        engine::Light* light = spotIn(*group);
        if (!light) {
            engine::Object& o = group->createChild(BeamName);
            o.transform().localPosition = beamOrigin(*group);
            light = &o.addComponent<engine::Light>(engine::Light::Type::Spot);
            light->colour = {1.0f, 0.96f, 0.88f};
        }
        apply(*light, *beam);
        ++fitted;
    }
    return fitted;
}

void HeadlightBeams::apply(engine::Light& light, const Beam& beam) {
    light.range = beam.range;
    light.spotAngle = beam.spotAngle;
    light.intensity = beam.intensity;
    light.transform().setLocalEulerAngles({beam.pitch, 0.0f, 0.0f});
}

}  // namespace camera
