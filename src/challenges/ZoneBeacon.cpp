/*
 * Fades a glow between two opacities depending on whether the player's car is inside the zone's
 * rectangle, moving a limited step each frame.
 */
#include "challenges/ZoneBeacon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace challenges {

bool ZoneBeacon::playerInside() const {
    const engine::Object* z = zone.get();
    const engine::Object* car = player_.get();
    if (!z || !car) return false;
    // In the zone's own frame the test also fits a rotated zone; height is ignored, and halfSize.y
    // is the extent along z.
    const engine::Vec3 local = z->transform().inverseTransformPoint(car->transform().position());
    return std::fabs(local.x) <= halfSize.x && std::fabs(local.z) <= halfSize.y;
}

void ZoneBeacon::update() {
    // The car is spawned after the map is built, and a retry makes a new one.
    if (!player_.get()) player_ = scene().findWithTag("Player");
    const float target = playerInside() ? InsideOpacity : Opacity;
    // Unscaled time keeps the fade going when game time is slowed or stopped. From 0.32 to 0.06
    // takes about 0.17 seconds, and min and max stop it at the target.
    const float step = FadePerSecond * engine::Time::unscaledDeltaTime();
    opacity_ = opacity_ < target ? std::min(target, opacity_ + step) : std::max(target, opacity_ - step);
    if (engine::MeshRenderer* r = glow.get()) r->material().colour.a = opacity_;
}

void ZoneBeacon::remapRefs(const engine::CloneMap& map) {
    map.remap(zone);
    map.remap(glow);
}

}  // namespace challenges
