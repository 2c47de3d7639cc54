/*
 * Runs a small listening state machine over the rows of a key-binding page. select puts one row in
 * listening_, update polls the keyboard and then the pad until one input is bound, and
 * stopListening ends the wait and redraws the labels from the stored bindings. listening_ is -1
 * when no row waits; takeKey and takePad use it as an action index, so they may run only while it
 * is set.
 */
#include "menus/ControlsMenu.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"

namespace menus {
namespace {

using state::Action;
using Bindings = state::ControlBindings;

const engine::ui::Color RowIdle = engine::ui::rgba8(22, 26, 38, 225);
const engine::ui::Color RowListening = engine::ui::rgba8(200, 96, 0);
constexpr const char* IdleHint = "PRESS A ROW, THEN THE KEY OR PAD BUTTON FOR IT";
// A stick pushed this far picks that side of it.
constexpr float StickPick = 0.6f;

}  // namespace

void ControlsMenu::start() { refresh(); }

void ControlsMenu::playClick() {
    if (engine::AudioSource* c = click.get()) c->play();
}

void ControlsMenu::open() {
    playClick();
    stopListening();
    refresh();
    if (engine::ui::PanelAnimator* p = panel.get()) p->setBool("on", true);
}

void ControlsMenu::close() {
    playClick();
    stopListening();
    if (engine::ui::PanelAnimator* p = panel.get()) p->setBool("on", false);
}

void ControlsMenu::select(int action) {
    if (action < 0 || action >= state::ActionCount) return;
    playClick();
    // Read before stopListening clears listening_; a second press on the same row then ends below
    // as a cancel.
    const bool again = listening_ == action;
    stopListening();
    if (again) return;
    listening_ = action;
    // The press that chose the row is not the binding.
    selectedFrame_ = engine::Time::frameCount();
    // The dots must come after stopListening, whose refresh rewrites the labels of this row too.
    if (engine::ui::Text* t = rows[size_t(action)].key.get()) t->text = "...";
    if (engine::ui::Text* t = rows[size_t(action)].pad.get()) t->text = "...";
    if (engine::ui::Image* b = rows[size_t(action)].back.get()) b->color = RowListening;
    if (engine::ui::Text* h = hint.get()) h->text = ListeningText;
}

void ControlsMenu::stopListening() {
    // Needs the old index, so the row is unlit before listening_ is cleared; refresh comes last
    // because it skips a listening row.
    if (listening_ >= 0)
        if (engine::ui::Image* b = rows[size_t(listening_)].back.get()) b->color = RowIdle;
    listening_ = -1;
    if (engine::ui::Text* h = hint.get()) h->text = IdleHint;
    refresh();
}

void ControlsMenu::resetAll() {
    playClick();
    Bindings::resetAll();
    // Also redraws the labels, so it has to follow the reset to show the defaults.
    stopListening();
    engine::log::info("controls", "every control is back on its default key and pad input");
}

void ControlsMenu::editLayout() {
    playClick();
    stopListening();
    // Stored before the load is requested, so the flag is already there when the scene starts.
    engine::prefs().setInt(keys::HudEdit, 1);
    if (engine::Engine::exists()) engine::Engine::get().scenes().loadAsync(editScene);
}

void ControlsMenu::refresh() {
    for (int i = 0; i < state::ActionCount; ++i) {
        if (i == listening_) continue;
        const Row& r = rows[size_t(i)];
        if (engine::ui::Text* t = r.key.get()) t->text = Bindings::keyLabel(Bindings::key(Action(i)));
        if (engine::ui::Text* t = r.pad.get()) t->text = Bindings::padLabel(Bindings::pad(Action(i)));
    }
}

bool ControlsMenu::takeKey() {
    // Scans in enum order and stops at the first key pressed this frame, so of two pressed
    // together the lower value wins.
    for (int k = int(engine::Key::Unknown) + 1; k < int(engine::Key::Count); ++k) {
        const auto key = engine::Key(k);
        // F11 is the window's own full-screen switch.
        if (key == engine::Key::F11 || !engine::Input::getKeyDown(key)) continue;
        Bindings::bindKey(Action(listening_), key);
        return true;
    }
    return false;
}

bool ControlsMenu::takePad() {
    using engine::GamepadAxis;
    if (!engine::Input::gamepadConnected()) return false;
    for (int b = 0; b < int(engine::GamepadButton::Count); ++b) {
        if (!engine::Input::getGamepadButtonDown(engine::GamepadButton(b))) continue;
        Bindings::bindPad(Action(listening_), b);
        return true;
    }
    if (!state::isAnalogAction(Action(listening_))) return false;
    // bindPad takes one int for both kinds of input: a button index above, a PadInput value here.
    const auto pick = [&](state::PadInput p) {
        Bindings::bindPad(Action(listening_), int(p));
        return true;
    };
    // Axes are read as positions, not presses, so a threshold decides. The triggers are tried
    // before the stick, and a stick at -0.7 picks StickLeft.
    if (engine::Input::getGamepadAxis(GamepadAxis::TriggerRight) > Bindings::TriggerPress)
        return pick(state::PadInput::TriggerRight);
    if (engine::Input::getGamepadAxis(GamepadAxis::TriggerLeft) > Bindings::TriggerPress)
        return pick(state::PadInput::TriggerLeft);
    const float x = engine::Input::getGamepadAxis(GamepadAxis::LeftX);
    if (std::fabs(x) > StickPick) return pick(x < 0.0f ? state::PadInput::StickLeft : state::PadInput::StickRight);
    return false;
}

void ControlsMenu::update() {
    if (listening_ < 0 || engine::Time::frameCount() == selectedFrame_) return;
    // The short circuit matters: a key found first leaves the pad unread, so one wait binds one
    // input.
    if (takeKey() || takePad()) {
        playClick();
        stopListening();
    }
}

void ControlsMenu::remapRefs(const engine::CloneMap& map) {
    for (Row& r : rows) {
        map.remap(r.key);
        map.remap(r.pad);
        map.remap(r.back);
    }
    map.remap(panel);
    map.remap(hint);
    map.remap(click);
}

}  // namespace menus
