/*
 * Keeps the sound page in step with the stored settings: the handlers write to the store first,
 * and the texts are then filled from what it holds.
 */
#include "menus/SoundOptions.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/SoundSettings.h"

namespace menus {
namespace {

// Rounds to the nearest whole percent, where a plain cast would cut off: 0.456 shows as 46%, not
// 45%.
std::string percent(float v) { return std::to_string(int(std::lround(v * 100.0f))) + "%"; }

}  // namespace

void SoundOptions::start() {
    if (engine::Object* p = page.get()) p->setActive(false);
    getSound();
}

void SoundOptions::getSound() {
    for (int i = 0; i < 3; ++i) {
        const float v = state::storedVolume(state::SoundVolume(i));
        // Set without notifying, so that filling the page does not count as the player moving the
        // slider.
        if (engine::ui::Slider* s = sliders[size_t(i)].get()) s->setValueWithoutNotify(v);
        engine::ui::setText(values[size_t(i)], percent(v));
    }
    engine::ui::setText(background, state::storedPlayInBackground() ? "PLAYING" : "MUTED");
}

void SoundOptions::setVolume(int which, float value) {
    if (which < 0 || which > 2) return;
    state::storeVolume(state::SoundVolume(which), value);
    // Read back from the store, so the text shows the value that was kept rather than the one
    // passed in.
    engine::ui::setText(values[size_t(which)], percent(state::storedVolume(state::SoundVolume(which))));
}

void SoundOptions::backgroundSelect() {
    if (engine::AudioSource* s = click.get()) s->play();
    state::storePlayInBackground(!state::storedPlayInBackground());
    getSound();
}

void SoundOptions::toggle() {
    if (engine::AudioSource* s = click.get()) s->play();
    engine::Object* p = page.get();
    if (!p) return;
    p->setActive(!p->activeSelf());
    // Refreshed only on opening, to pick up changes made while the page was hidden.
    if (p->activeSelf()) getSound();
}

void SoundOptions::remapRefs(const engine::CloneMap& map) {
    for (auto& s : sliders) map.remap(s);
    for (auto& v : values) map.remap(v);
    map.remap(background);
    map.remap(page);
    map.remap(click);
}

}  // namespace menus
