#include "traffic/ES_H_traffcsystem.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace traffic {

void ES_H_traffcsystem::fixedUpdate() {
    counter += engine::Time::deltaTime();
    if (wait && counter > stoplenght) {
        counter = 0.0f;
        wait = false;
        go = true;
    }
    if (go && counter > walktime) {
        wait = true;
        go = false;
        counter = 0.0f;
    }
    showLamps();
}

void ES_H_traffcsystem::showLamps() {
    if (engine::Object* l = WaitLamp.get(); l && l->activeSelf() != wait) l->setActive(wait);
    if (engine::Object* l = WalkLamp.get(); l && l->activeSelf() != go) l->setActive(go);
}

}  // namespace traffic
