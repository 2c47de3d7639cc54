/*
 * Builds a single object holding both the lighting clock and the headlight fitting, and returns
 * the clock component so a caller can adjust it.
 */
#include "camera/DayNightSetup.h"

#include <memory>

#include "camera/HeadlightBeams.h"
#include "camera/LightManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace camera {

LightManager& addDayNight(engine::Scene& scene, engine::Object* sun) {
    engine::Object& o = scene.createObject("Light Manager");
    auto& manager = o.addComponent<LightManager>();
    manager.Preset = std::make_shared<const LightingPreset>(LightingPreset::standardDay());
    if (sun) manager.DirectionalLight = sun->getComponent<engine::Light>();
    // Checks the reference, not the argument, so a sun object without a Light is reported as well.
    if (!manager.DirectionalLight) engine::log::warn("daynight", "no sun light; only the ambient light and the sky change");
    o.addComponent<HeadlightBeams>();
    return manager;
}

}  // namespace camera
