#include "vehicle/BrakeSqueak.h"

#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace vehicle {

void BrakeSqueak::awake() {
    if (!squeak) squeak = getComponent<engine::AudioSource>();
}

void BrakeSqueak::update() {
    engine::AudioSource* s = squeak.get();
    if (!s) return;
    auto& store = engine::prefs();
    const bool squealing = store.getFloat(keys::CarSpeed) * 3.6f > SquealSpeedKph && store.getInt(keys::Brk) == 1;
    // Restarting a playing squeal every frame would only ever play its first frame's worth.
    if (squealing) {
        if (!s->isPlaying()) s->play();
    } else if (s->isPlaying()) {
        s->stop();
    }
}

void BrakeSqueak::remapRefs(const engine::CloneMap& map) { map.remap(squeak); }

}  // namespace vehicle
