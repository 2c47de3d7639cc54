#include "traffic/TrafficHeadlights.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace traffic {

void TrafficHeadlights::update() {
    sinceCheck_ += engine::Time::deltaTime();
    if (sinceCheck_ < 1.0f) return;
    sinceCheck_ = 0.0f;
    refresh();
}

void TrafficHeadlights::refresh() {
    engine::Object* l = lamps.get();
    if (!l) return;
    // A clock that was never set runs from the morning.
    const float hour = engine::prefs().getFloat(keys::TimeOfDay);
    const bool on = hour > 0.0f && nightAt(hour);
    if (l->activeSelf() != on) l->setActive(on);
}

}  // namespace traffic
