/*
 * Reads revs and speed from the preferences, maps them linearly to needle angles and passes those
 * to one shared posing helper. Spd also carries over between frames.
 */
#include "dashboard/SpeedometerInCar.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace dashboard {

void SpeedometerInCar::update() {
    if (RevOn) UseRev();
    if (SpeedOn) useSpeed();
}

void SpeedometerInCar::UseRev() {
    // A stored 0.35 gives 3.5, which with RevMax 8 is 3.5/8 of the sweep; the floor of 1 then
    // keeps the needle at 1/8 or above.
    const float revs10 = 10.0f * engine::prefs().getFloat(keys::Revs);
    Rev = revs10 > 1.0f ? revs10 : 1.0f;
    if (engine::Object* n = NeedleTransform.get()) {
        const float z = RevMax != 0.0f ? MinAngle - (MinAngle - MaxAngle) * Rev / RevMax : MinAngle;
        pose(*n, rotationXRev, rotationYRev, z);  // not limited: the needle may pass MaxAngle
    }
}

void SpeedometerInCar::useSpeed() {
    const float v = engine::prefs().getFloat(keys::CarSpeed);
    // Between 0.54 and 0.55 the old Spd stays, so a speed hovering there does not flick the needle
    // between 0 and 3.6.
    if (v > 0.55f)
        Spd = 3.6f * fmt::roundHalfEven(v);
    else if (v < 0.54f)
        Spd = 0.0f;
    if (Spd > SpdMax) Spd = SpdMax;
    if (engine::Object* n = NeedleTransformSpeed.get()) {
        const float z = SpdMax > 0.0f ? MinAngleSpeed - (MinAngleSpeed - MaxAngleSpeed) * Spd / SpdMax : MinAngleSpeed;
        pose(*n, rotationXSpd, rotationYSpd, z);
    }
}

void SpeedometerInCar::pose(engine::Object& needle, float offsetX, float offsetY, float z) const {
    // Rebuilt from scratch on each call, so turns do not add up.
    const engine::Vec3 own = transform().localEulerAngles();
    needle.transform().localRotation = engine::math::fromEuler({own.x + offsetX, own.y + offsetY, z});
}

void SpeedometerInCar::remapRefs(const engine::CloneMap& map) {
    map.remap(NeedleTransform);
    map.remap(NeedleTransformSpeed);
}

}  // namespace dashboard
