#include "dashboard/InCarSpeed.h"

#include <string>

#include "camera/CarCam.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace dashboard {

bool InCarSpeed::seatViewShowing() {
    // The rigs come with the car, after the HUD: looked up until they exist, then kept.
    if (seats_.empty())
        for (camera::CarCam* rig : scene().findComponents<camera::CarCam>(true))
            if (rig->insideCam) seats_.emplace_back(rig);
    // The views are switched by activating one rig at a time.
    for (const auto& rig : seats_)
        if (rig && rig->object().activeInHierarchy()) return true;
    return false;
}

void InCarSpeed::lateUpdate() {
    engine::ui::Text* t = label.get();
    if (!t) return;
    const bool show = seatViewShowing();
    if (t->object().activeSelf() != show) t->object().setActive(show);
    if (!show) return;
    auto& store = engine::prefs();
    const bool miles = store.getInt(keys::Metrics) != 0;
    const float v = store.getFloat(keys::CarSpeed);
    t->text = fmt::digitalSpeed(v, miles ? fmt::MphPerMetrePerSecond : fmt::KmhPerMetrePerSecond) +
              (miles ? " MPH" : " KM/H");
}

void InCarSpeed::remapRefs(const engine::CloneMap& map) { map.remap(label); }

}  // namespace dashboard
