#include "camera/LightManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "state/Keys.h"

namespace camera {

namespace {

// Remainder in [0, m) also for negative values, so a clock run backwards still wraps.
float wrap(float v, float m) {
    float r = std::fmod(v, m);
    if (r < 0.0f) r += m;
    return r >= m ? 0.0f : r;
}

}  // namespace

void LightManager::start() {
    engine::RenderSettings::of(scene()).sky.rotation = 0.0f;
    auto& store = engine::prefs();
    if (ResTime) {
        store.deleteKey(keys::TimeOfDay);
        store.deleteKey(keys::MinutesOfDay);
    }
    // A stored hour of 0 means no clock has run yet.
    if (store.getFloat(keys::TimeOfDay) == 0.0f) {
        TimeOfDay = float(TimeSet);
        MinutesOfDay = 0.0f;
    } else {
        TimeOfDay = store.getFloat(keys::TimeOfDay);
        MinutesOfDay = store.getFloat(keys::MinutesOfDay);
    }
    // A damaged save must not leave the sun somewhere odd for the whole drive.
    if (!std::isfinite(TimeOfDay) || TimeOfDay < 0.0f || TimeOfDay >= 24.0f) {
        engine::log::warn("daynight", "stored hour out of range; restarting the clock");
        TimeOfDay = float(TimeSet);
        MinutesOfDay = 0.0f;
    }
    if (!std::isfinite(MinutesOfDay) || MinutesOfDay < 0.0f || MinutesOfDay >= 59.0f) MinutesOfDay = 0.0f;
    if (Preset) applyLighting(TimeOfDay);
}

void LightManager::update() {
    if (!Preset) return;
    const float dt = engine::Time::deltaTime();
    TimeOfDay = wrap(TimeOfDay + TimeSpeed * dt, 24.0f);
    // The minutes run on their own at 59 times the hour's speed and wrap at 59.
    MinutesOfDay = wrap(MinutesOfDay + TimeSpeed * 59.0f * dt, 59.0f);
    applyLighting(TimeOfDay);

    auto& store = engine::prefs();
    store.setFloat(keys::TimeOfDay, TimeOfDay);
    store.setFloat(keys::MinutesOfDay, MinutesOfDay);

    engine::RenderSettings::of(scene()).sky.rotation = float(engine::Time::unscaledTime());
}

void LightManager::applyLighting(float hour) {
    if (!Preset) return;
    const float p = hour / 24.0f;
    engine::RenderSettings& env = engine::RenderSettings::of(scene());
    env.ambient = Preset->AmbientColor.evaluate(p);
    if (!Preset->SkyZenith.empty()) env.sky.zenith = Preset->SkyZenith.evaluate(p);
    if (!Preset->SkyHorizon.empty()) {
        env.sky.horizon = Preset->SkyHorizon.evaluate(p);
        env.fogColour = env.sky.horizon;
        env.sky.ground = env.sky.horizon * 0.45f;
    }
    if (engine::Light* sun = DirectionalLight.get()) {
        sun->colour = Preset->DirectionalColor.evaluate(p);
        sun->transform().setLocalEulerAngles(sunEuler(hour));
        env.sky.sunColour = sun->colour;
    }
}

engine::Vec3 LightManager::sunEuler(float hour) { return {hour / 24.0f * 360.0f - 90.0f, 170.0f, 0.0f}; }

}  // namespace camera
