/*
 * Each frame the car's speed and brake pedal come from the prefs store, change the heating time,
 * and lead to a fade that goes back into the store and colours the discs.
 */
#include "vehicle/BrakeFade.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "state/Keys.h"

namespace vehicle {

void BrakeFade::start() {
    if (fadeResist <= 0.0f)
        engine::log::warn("brakes", "'" + object().name + "' has no fade resistance; its discs never heat up");
}

float BrakeFade::fade() const {
    if (fadeResist <= 0.0f) return 0.0f;
    // The two hundreds cancel, so heat is speed times seconds: 120 km/h for 5 s gives 600, which
    // is a fade of 0.5 at a fadeResist of 1200. The cap keeps the result at or below 1.
    const float heat = std::min(speed / 100.0f * (seconds * 100.0f), fadeResist);
    return heat / fadeResist;
}

void BrakeFade::update() {
    auto& store = engine::prefs();
    const float carSpeed = store.getFloat(keys::CarSpeed);
    const int pedal = store.getInt(keys::Brk);
    const float dt = engine::Time::deltaTime();
    spd = carSpeed * 3.6f;

    // Cooling stops at cold: a negative heating time would tint the discs past white.
    if (seconds > 0.0f && pedal <= 0) seconds = std::max(0.0f, seconds - CoolingRate * dt);
    // Braking at 80 km/h or less neither heats nor cools. The stored speed stays at its last
    // heating value, so while cooling the fade falls only through seconds.
    if (pedal > 0 && spd > HeatingSpeedKph) {
        seconds += dt;
        speed = carSpeed * 3.6f;
    }

    const float f = fade();
    store.setFloat(keys::BrkFade, f);

    brkCol = f * -2.0f * 255.0f + 255.0f;
    // brkCol runs from 255 at no fade to -255 at full fade, so the discs are fully red from about
    // half fade on. Clamping before the cast keeps negative values out of the unsigned byte.
    const auto level = std::uint8_t(std::clamp(brkCol, 1.0f, 254.0f));
    const float gb = float(level) / 255.0f;
    for (const auto& ref : brakes)
        if (engine::MeshRenderer* r = ref.get()) r->material().colour = {1.0f, gb, gb, 1.0f};
}

void BrakeFade::remapRefs(const engine::CloneMap& map) {
    for (auto& ref : brakes) map.remap(ref);
}

}  // namespace vehicle
