/*
 * Runs the view switch, the orbit touches, the realignment and the double-tap check in that order
 * each frame. The orbit finger's press and release both go through Touch, which sets the keys and
 * feeds the tap counter. While keys::CamTouched is 1, alignViews leaves the yaws alone; CarCam
 * sets it back to 0 once its hold ends, and ResetCams asks for that early through keys::CamRes.
 * rotY runs parallel to objects, one yaw per view.
 */
#include "camera/SimpleActivatorMenu.h"

#include "camera/PointerOverUi.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"

namespace camera {

using engine::prefs;

void SimpleActivatorMenu::start() {
    prefs().deleteKey(keys::CamRes);
    // The list of views has to be filled before this runs: a view added later has no yaw, and
    // orbitBy skips it.
    rotY.assign(objects.size(), 0.0f);
}

void SimpleActivatorMenu::onEnable() {
    m_CurrentActiveObject = 0;
    showName(0);
}

void SimpleActivatorMenu::update() {
    if (state::ControlBindings::down(state::Action::Camera)) NextCamera();
    touchOrbit();
    alignViews();
    checkDoubleTap();
}

void SimpleActivatorMenu::NextCamera() {
    ResetCams();
    const int count = int(objects.size());
    if (count == 0) return;
    int next = m_CurrentActiveObject + 1;
    if (next >= count) next = 0;
    // With three views, index 2 wraps to next 0 and before 2. With a single view both are 0, so
    // switching off must come before switching on or the view would end up hidden.
    const int before = next == 0 ? count - 1 : next - 1;
    if (engine::Object* o = objects[size_t(before)].get()) o->setActive(false);
    if (engine::Object* o = objects[size_t(next)].get()) o->setActive(true);
    m_CurrentActiveObject = next;
    showName(next);
    const engine::Object* shown = objects[size_t(next)].get();
    prefs().setInt(keys::tachInside, shown && shown->name == InsideViewName ? 1 : 0);
}

void SimpleActivatorMenu::Touch(int Touched) {
    prefs().setInt(keys::Touch, Touched);
    prefs().setInt(keys::CamTouched, 1);
    // Each press and release restarts the 0.6 s window, so the limit applies to the gap between
    // two events, not to the whole double tap.
    timer = 0.6f;
    times += 1;
    touched = true;
}

void SimpleActivatorMenu::TouchOnOff(int touch) { prefs().setInt(keys::Touch, touch); }

void SimpleActivatorMenu::ResetCams() { prefs().setInt(keys::CamRes, 1); }

void SimpleActivatorMenu::touchOrbit() {
    for (const engine::Touch& t : engine::Input::touches()) {
        switch (t.phase) {
            case engine::TouchPhase::Began:
                // One orbit finger at a time, and never one that pressed a widget: that
                // finger belongs to the pedal, wheel or button under it.
                if (initTouch || pointerOverUi(scene(), t.position)) break;
                initTouch = t;
                Touch(1);
                break;
            case engine::TouchPhase::Moved:
                if (initTouch && initTouch->fingerId == t.fingerId) orbitBy(initTouch->position.x - t.position.x);
                break;
            case engine::TouchPhase::Stationary:
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (initTouch && initTouch->fingerId == t.fingerId) {
                    initTouch.reset();
                    Touch(0);
                }
                break;
        }
    }
}

void SimpleActivatorMenu::orbitBy(float dx) {
    // Measured from where the finger went down, so holding it off to one side keeps turning.
    const float step = dx * engine::Time::deltaTime() * rotSpeed * dir;
    // All yaws turn together, hidden views included, so the orbit angle carries over when the view
    // is switched. With the defaults, a dx of 100 at 0.02 s gives a step of 0.2 degrees.
    for (float& y : rotY) y -= step;
    if (prefs().getInt(keys::Touch) != 1) return;
    for (size_t i = 0; i < objects.size() && i < rotY.size(); ++i) {
        engine::Object* view = objects[i].get();
        if (!view) continue;
        const engine::Vec3 e = view->transform().eulerAngles();
        view->transform().setEulerAngles({e.x, rotY[i], e.z});
    }
}

void SimpleActivatorMenu::alignViews() {
    // An orbit always starts from behind the car.
    if (prefs().getInt(keys::CamTouched) != 0) return;
    const engine::Object* carObject = car.get();
    if (!carObject) return;
    const float yaw = carObject->transform().eulerAngles().y;
    for (float& y : rotY) y = yaw;
}

void SimpleActivatorMenu::checkDoubleTap() {
    if (timer > 0.0f && touched) {
        timer -= engine::Time::deltaTime();
    } else {
        touched = false;
        times = 0;
    }
    // A press and a release count one each: two quick taps make four.
    if (timer > 0.0f && times >= 4 && prefs().getInt(keys::CamTouched) == 1) {
        // Makes the next check zero the counter; otherwise the same taps would ask for a reset
        // again on each frame left in the window.
        touched = false;
        ResetCams();
    }
}

void SimpleActivatorMenu::showName(int index) {
    engine::ui::Text* label = camSwitchButton.get();
    // onEnable passes 0 even when there are no views, so the upper bound matters here too.
    if (!label || index < 0 || size_t(index) >= objects.size()) return;
    if (const engine::Object* o = objects[size_t(index)].get()) label->text = o->name;
}

void SimpleActivatorMenu::remapRefs(const engine::CloneMap& map) {
    map.remap(camSwitchButton);
    for (auto& o : objects) map.remap(o);
    map.remap(car);
}

}  // namespace camera
