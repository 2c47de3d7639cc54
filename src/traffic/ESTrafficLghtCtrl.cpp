/*
 * Turns the simulate flag and a timer into lamp states on physics steps, and separately forgets
 * the last car once it is far enough away.
 */
#include "traffic/ESTrafficLghtCtrl.h"
#include "traffic/UCTMath.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace traffic {

float ESTrafficLghtCtrl::CalculateDistance(const engine::Vec3& current, const engine::Vec3& target) {
    return UCTMath::CalculateVector3Distance(current, target);
}

void ESTrafficLghtCtrl::showLamps(bool r, bool y, bool g) {
    // With UseLights off the lamps stay dark, while the red, yellow and green flags keep changing.
    const bool lit = UseLights;
    if (engine::Object* o = RedLight.get()) o->setActive(lit && r);
    if (engine::Object* o = YellowLight.get()) o->setActive(lit && y);
    if (engine::Object* o = Greenlight.get()) o->setActive(lit && g);
}

void ESTrafficLghtCtrl::fixedUpdate() {
    if (simulate) {
        Timer += engine::Time::fixedDeltaTime();
        // The timer is held at 0 during red, so a phase starts green. With slowdowntime 28 it
        // turns yellow at 28 s and stays so until simulate is cleared.
        green = Timer < slowdowntime;
        yellow = !green;
        red = false;
    } else {
        Timer = 0.0f;
        red = true;
        yellow = green = false;
    }
    showLamps(red, yellow, green);
}

void ESTrafficLghtCtrl::lateUpdate() {
    engine::Object* car = LastVeh.get();
    if (!car) return;
    if (CalculateDistance(car->transform().position(), transform().position()) > DistApartLastVeh * DistApartLastVeh) {
        addtoarray = false;
        LastVeh.reset();
    }
}

void ESTrafficLghtCtrl::remapRefs(const engine::CloneMap& map) {
    map.remap(RedLight);
    map.remap(YellowLight);
    map.remap(Greenlight);
    map.remap(LastVeh);
}

}  // namespace traffic
