/*
 * Maps the horn and headlight bindings to a sound source and to light keys in the preference
 * store. Horn and high beam follow the value passed in, while the headlight switch steps through
 * modes and remembers its place in lightNo.
 */
#include "vehicle/MiscControls.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"

namespace vehicle {
namespace {
// Off, daytime lights, low beam: the modes when the switch has no icons to count.
constexpr int DefaultModes = 3;
}  // namespace

void MiscControls::update() {
    using state::Action;
    using Bindings = state::ControlBindings;
    if (Bindings::down(Action::Horn)) Horn(1);
    if (Bindings::up(Action::Horn)) Horn(0);
    if (Bindings::down(Action::Lights)) Lights();
}

void MiscControls::Horn(int on) {
    engine::AudioSource* horn = hornAudio.get();
    if (!horn) return;
    if (on != 0)
        horn->play();
    else
        horn->stop();
}

void MiscControls::Lights() {
    const int modes = lightSymbol.empty() ? DefaultModes : int(lightSymbol.size());
    if (lightSymbol.empty()) engine::log::warn("controls", "headlight switch has no icons; cycling without them");
    // With three modes the index runs 0, 1, 2, 0; an index past the end also wraps to 0.
    lightNo = lightNo >= modes - 1 ? 0 : lightNo + 1;
    if (!lightSymbol.empty())
        if (engine::ui::Image* icon = headlights.get()) icon->image = lightSymbol[size_t(lightNo)];

    auto& store = engine::prefs();
    switch (lightNo) {
        case 1:
            store.setInt(keys::DRL, 1);
            store.setInt(keys::LowBeam, 0);
            break;
        case 2:
            store.setInt(keys::DRL, 0);
            store.setInt(keys::LowBeam, 1);
            break;
        // Mode 0 lands here, as does any index above 2 when there are more than three icons, so
        // both lights go off.
        default:
            store.setInt(keys::DRL, 0);
            store.setInt(keys::LowBeam, 0);
            break;
    }
}

// Independent of the headlight mode; any non-zero value is stored as 1.
void MiscControls::HighBeam(int on) { engine::prefs().setInt(keys::HighBeam, on != 0 ? 1 : 0); }

}  // namespace vehicle
