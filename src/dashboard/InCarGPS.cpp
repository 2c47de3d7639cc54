#include "dashboard/InCarGPS.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace dashboard {

void InCarGPS::update() {
    engine::MeshRenderer* screen = gpsImage.get();
    if (!screen) {
        shown_ = -1;
        return;
    }
    const int want = engine::prefs().getInt(keys::ReverseL) != 0 ? 1 : 0;
    // Only on a change: the renderer keeps its own copy of the material.
    if (want != shown_) {
        screen->setMaterial(gps[size_t(want)]);
        shown_ = want;
    }
}

}  // namespace dashboard
