/*
 * Turns a one-finger drag into two accumulated angles and applies them to the component's own
 * transform. The touch stored at press time is the reference for the whole drag, and the key
 * written by Touched decides whether the angles reach the transform. start seeds both angles
 * before the first drag.
 */
#include "camera/DisplayCameraTouchMove.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace camera {

using engine::prefs;

void DisplayCameraTouchMove::start() {
    rotY = StartPos;
    rotX = 0.0f;
}

void DisplayCameraTouchMove::Touched(int touch1) { prefs().setInt(keys::Touch, touch1 != 0 ? 1 : 0); }

void DisplayCameraTouchMove::update() {
    for (const engine::Touch& t : engine::Input::touches()) {
        switch (t.phase) {
            case engine::TouchPhase::Began:
                // A newer finger takes over the drag; the id check below then ignores the earlier
                // one.
                initTouch = t;
                break;
            case engine::TouchPhase::Moved: {
                if (!initTouch || initTouch->fingerId != t.fingerId) break;
                const float dt = engine::Time::deltaTime();
                // Offset from the press point, not from the last event: 100 units to the right at
                // 0.02 s lowers rotY by 1 per event with the defaults.
                const float dx = initTouch->position.x - t.position.x;
                const float dy = initTouch->position.y - t.position.y;
                rotY -= dx * dt * rotSpeed * dir;
                rotX += dir * dy * dt * (rotSpeed * -0.5f);
                rotX = std::clamp(rotX, MinTilt, MaxTilt);
                if (prefs().getInt(keys::Touch) == 1) {
                    const engine::Vec3 e = transform().eulerAngles();
                    transform().setEulerAngles({e.z, rotY, rotX});
                }
                break;
            }
            case engine::TouchPhase::Stationary:
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (initTouch && initTouch->fingerId == t.fingerId) initTouch.reset();
                break;
        }
    }
}

}  // namespace camera
