#include "traffic/ESTrafficControlPoint.h"

#include "engine/core/Time.h"

namespace traffic {

void ESTrafficControlPoint::start() {
    S_time = cooldowntime - slowdowntime;
    cooldowntimer = 0.0f;
    if (selectedindex >= 0 && selectedindex < int(managers.size()))
        if (TrafficManager* m = managers[size_t(selectedindex)].get()) {
            m->play = true;
            m->S_time = S_time;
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
    if (current && !current->Lastveh.empty()) return;  // the junction is not clear yet
    if (current) current->play = false;
    if (selectedindex == count) selectedindex = 0;
    if (TrafficManager* next = managers[size_t(selectedindex)].get()) {
        next->play = true;
        next->S_time = S_time;
    }
    ++selectedindex;
    cooldowntimer = 0.0f;
}

void ESTrafficControlPoint::remapRefs(const engine::CloneMap& map) {
    for (auto& r : managers) map.remap(r);
}

}  // namespace traffic
