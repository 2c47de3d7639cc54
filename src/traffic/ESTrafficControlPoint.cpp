#include "traffic/ESTrafficControlPoint.h"

#include "engine/core/Time.h"

namespace traffic {

void ESTrafficControlPoint::start() {
    S_time = cooldowntime - slowdowntime;
    cooldowntimer = 0.0f;
    if (selectedindex >= 0 && selectedindex < int(managers.size())) {
        if (TrafficManager* m = managers[size_t(selectedindex)].get()) {
            m->play = true;
            m->S_time = S_time;
        }
        // The cycle position counts one past the group that holds the phase, so the first
        // switch hands it on rather than giving the same group a second, all-yellow phase.
        ++selectedindex;
    }
}

void ESTrafficControlPoint::update() {
    if (cooldowntimer < cooldowntime + 5.0f) cooldowntimer += engine::Time::deltaTime();
    if (cooldowntimer < cooldowntime) return;
    const int count = int(managers.size());
    if (count == 0 || selectedindex > count || selectedindex < 0) {
        cooldowntimer = 0.0f;
        return;
    }
    TrafficManager* current = managers[size_t(selectedindex == 0 ? 0 : selectedindex - 1)].get();
    // A released car still near holds the phase, but not for ever: a car standing by the
    // junction must not keep the cross street at red.
    const bool held = current && !current->Lastveh.empty();
    if (held && cooldowntimer < cooldowntime + MaxHold) return;
    if (current) current->play = false;
    if (selectedindex == count) selectedindex = 0;
    if (TrafficManager* next = managers[size_t(selectedindex)].get()) {
        next->play = true;
        next->S_time = S_time;
        // A junction of one group gets its phase back at once: its lights would never see
        // the change, so they start their green again.
        if (next == current)
            for (auto& l : next->trafficlights)
                if (ESTrafficLghtCtrl* light = l.get()) light->Timer = 0.0f;
    }
    ++selectedindex;
    cooldowntimer = 0.0f;
}

void ESTrafficControlPoint::remapRefs(const engine::CloneMap& map) {
    for (auto& r : managers) map.remap(r);
}

}  // namespace traffic
