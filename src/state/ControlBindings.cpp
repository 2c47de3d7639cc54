/*
 * Answers, for a driving action, which key and pad input it has and whether it is held, pressed or
 * released this frame. Bindings are read from the preference store at each query and fall back to
 * a table of defaults when nothing usable is stored, so a rebinding counts from the next query and
 * there is no cache to refresh. Pad inputs travel as one int: the engine's button numbers from 0,
 * the analog inputs after them, -1 for none. Rebinding is a swap, so the old binding is read
 * before anything is written.
 */
#include "state/ControlBindings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace state {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

// One row per Action in the enum's order, because info() uses the enum value as the index. `pad`
// holds a GamepadButton or an analog PadInput as an int.
struct ActionInfo {
    const char* label;
    Key key;
    int pad;
};

constexpr int button(GamepadButton b) { return int(b); }
constexpr int analog(PadInput p) { return int(p); }

// The defaults: the keyboard mapping every build has had, and a pad laid out like most
// driving games (triggers for the pedals, the left stick steers).
constexpr std::array<ActionInfo, ActionCount> Actions{{
    {"THROTTLE", Key::W, analog(PadInput::TriggerRight)},
    {"BRAKE", Key::S, analog(PadInput::TriggerLeft)},
    {"STEER LEFT", Key::A, analog(PadInput::StickLeft)},
    {"STEER RIGHT", Key::D, analog(PadInput::StickRight)},
    {"DRIVE (D)", Key::F, button(GamepadButton::DPadUp)},
    {"REVERSE (R)", Key::R, button(GamepadButton::DPadDown)},
    {"SPORT", Key::G, button(GamepadButton::Y)},
    {"HANDBRAKE", Key::Space, button(GamepadButton::A)},
    {"CRUISE", Key::Q, button(GamepadButton::X)},
    {"LIGHTS", Key::L, button(GamepadButton::DPadLeft)},
    {"HORN", Key::H, button(GamepadButton::B)},
    {"CAMERA", Key::C, button(GamepadButton::RightShoulder)},
    {"PAUSE", Key::Escape, button(GamepadButton::Start)},
    {"REPAIR", Key::R, button(GamepadButton::LeftShoulder)},
}};

// Must follow PadInput's order from TriggerLeft on: both name conversions work by offset, and
// names are what is saved, so reordering one side alone would turn stored bindings into other
// inputs.
constexpr std::array<const char*, 4> AnalogNames{"TriggerLeft", "TriggerRight", "StickLeft", "StickRight"};

// A bad stored binding is read every frame; it is reported once per action and kind.
void warnOnce(std::array<bool, ActionCount>& said, Action a, const std::string& text) {
    bool& done = said[size_t(a)];
    if (done) return;
    done = true;
    engine::log::warn("controls", text);
}
std::array<bool, ActionCount> badKeySaid{}, badPadSaid{};

const ActionInfo& info(Action a) { return Actions[size_t(std::clamp(int(a), 0, ActionCount - 1))]; }

// Both stick inputs read the same axis and keep their own half: at full left, x = -1 gives 1 for
// StickLeft and 0 for StickRight. PadInput::None reads 0.
float analogValue(PadInput p) {
    using engine::Input;
    switch (p) {
        case PadInput::TriggerLeft: return Input::getGamepadAxis(GamepadAxis::TriggerLeft);
        case PadInput::TriggerRight: return Input::getGamepadAxis(GamepadAxis::TriggerRight);
        case PadInput::StickLeft:
            return std::max(0.0f, -ControlBindings::stickResponse(Input::getGamepadAxis(GamepadAxis::LeftX)));
        case PadInput::StickRight:
            return std::max(0.0f, ControlBindings::stickResponse(Input::getGamepadAxis(GamepadAxis::LeftX)));
        default: return 0.0f;
    }
}

}  // namespace

const char* ControlBindings::actionLabel(Action a) { return info(a).label; }
Key ControlBindings::defaultKey(Action a) { return info(a).key; }
int ControlBindings::defaultPad(Action a) { return info(a).pad; }

Key ControlBindings::key(Action a) {
    const keys::KeyName name = keys::bindKey(int(a));
    const engine::Prefs& store = engine::prefs();
    if (!store.hasKey(name)) return defaultKey(a);
    const std::string& stored = store.getString(name);
    if (auto k = engine::keyFromName(stored)) return *k;
    warnOnce(badKeySaid, a,
             "'" + std::string(name.view()) + "' holds '" + stored + "', which is no key; using " +
                 keyLabel(defaultKey(a)));
    return defaultKey(a);
}

int ControlBindings::pad(Action a) {
    const keys::KeyName name = keys::bindPad(int(a));
    const engine::Prefs& store = engine::prefs();
    if (!store.hasKey(name)) return defaultPad(a);
    const std::string& stored = store.getString(name);
    const int p = padFromStoredName(stored);
    // padFromStoredName gives None both for the word "None" and for text it does not know.
    // Comparing the text tells an emptied binding, which stays empty, from a bad one, which gets
    // the default.
    if (p == int(PadInput::None) && stored != "None") {
        warnOnce(badPadSaid, a,
                 "'" + std::string(name.view()) + "' holds '" + stored + "', which is no pad input; using " +
                     padLabel(defaultPad(a)));
        return defaultPad(a);
    }
    // An analog input on a press action could never be let go of cleanly.
    if (!isPadButton(p) && !isAnalogAction(a)) return p == int(PadInput::None) ? p : defaultPad(a);
    return p;
}

// With W on throttle and S on brake, binding throttle to S gives W to brake. The loop does not
// stop at the first match because actions can share a key: with the defaults, binding the horn to
// R gives H to both reverse and repair.
void ControlBindings::bindKey(Action a, Key k) {
    if (k == Key::Unknown || k == Key::Count) return;
    auto& store = engine::prefs();
    const Key old = key(a);
    for (int i = 0; i < ActionCount; ++i) {
        const Action other = Action(i);
        // Reverse and repair share R by default; binding R to either again changes nothing.
        if (other == a || key(other) != k) continue;
        store.setString(keys::bindKey(i), engine::keyName(old));
    }
    store.setString(keys::bindKey(int(a)), engine::keyName(k));
}

void ControlBindings::bindPad(Action a, int padInput) {
    // None is below 0 and is refused here, so this call cannot clear an action's pad input.
    if (padInput < 0 || padInput >= int(PadInput::Count)) return;
    if (!isPadButton(padInput) && !isAnalogAction(a)) return;
    auto& store = engine::prefs();
    const int old = pad(a);
    for (int i = 0; i < ActionCount; ++i) {
        const Action other = Action(i);
        if (other == a || pad(other) != padInput) continue;
        // An analog input cannot go to a press action: that one is left without a pad input.
        const bool fits = isPadButton(old) || isAnalogAction(other);
        // Moving throttle from the right trigger to A finds the handbrake on A; the trigger does
        // not fit a press action, so the handbrake is stored as "None".
        store.setString(keys::bindPad(i), fits ? padStoredName(old) : "None");
    }
    store.setString(keys::bindPad(int(a)), padStoredName(padInput));
}

// Deletes the entries instead of storing the defaults, so key() and pad() fall back to the table.
void ControlBindings::resetAll() {
    auto& store = engine::prefs();
    for (int i = 0; i < ActionCount; ++i) {
        store.deleteKey(keys::bindKey(i));
        store.deleteKey(keys::bindPad(i));
    }
}

float ControlBindings::stickResponse(float x) {
    if (!std::isfinite(x)) return 0.0f;
    const float m = std::fabs(std::clamp(x, -1.0f, 1.0f));
    if (m <= StickDeadZone) return 0.0f;
    // Measured from the edge of the dead zone, so the output grows from 0 there without a jump.
    // For x = 0.575, t = 0.425 / 0.85 = 0.5 and the curve gives about 0.33.
    const float t = (m - StickDeadZone) / (1.0f - StickDeadZone);
    return std::copysign(std::pow(t, StickCurve), x);
}

float ControlBindings::padValue(Action a) {
    if (!engine::Input::gamepadConnected()) return 0.0f;
    const int p = pad(a);
    if (isPadButton(p)) return engine::Input::getGamepadButton(GamepadButton(p)) ? 1.0f : 0.0f;
    return analogValue(PadInput(p));
}

// The pad's button bound to `a`, or -1 when there is none or no pad is connected.
static int connectedButton(Action a) {
    const int p = ControlBindings::pad(a);
    return engine::Input::gamepadConnected() && isPadButton(p) ? p : -1;
}

bool ControlBindings::held(Action a) {
    if (engine::Input::getKey(key(a))) return true;
    if (!engine::Input::gamepadConnected()) return false;
    const int p = pad(a);
    // The stick is compared after its curve, so it counts as held from about 0.70 of its travel:
    // (0.70 - 0.15) / 0.85 is about 0.65, and 0.65 to the power 1.6 is about 0.5.
    return isPadButton(p) ? engine::Input::getGamepadButton(GamepadButton(p)) : padValue(a) > TriggerPress;
}

// Analog inputs give no press event: connectedButton returns -1 for them, so a trigger shows up in
// held() and padValue() but not here.
bool ControlBindings::down(Action a) {
    if (keyDown(a)) return true;
    const int p = connectedButton(a);
    return p >= 0 && engine::Input::getGamepadButtonDown(GamepadButton(p));
}

// Key and button are checked separately, so releasing one while the other is still pressed reports
// true here and in held() as well.
bool ControlBindings::up(Action a) {
    if (keyUp(a)) return true;
    // A pad pulled out mid-press still lets go of its buttons (the engine reports them up).
    const int p = pad(a);
    return isPadButton(p) && engine::Input::getGamepadButtonUp(GamepadButton(p));
}

std::string ControlBindings::keyLabel(Key k) {
    switch (k) {
        case Key::Space: return "SPACE";
        case Key::Escape: return "ESC";
        case Key::Enter: return "ENTER";
        case Key::Backspace: return "BACKSPACE";
        case Key::LeftShift: return "L-SHIFT";
        case Key::RightShift: return "R-SHIFT";
        case Key::LeftCtrl: return "L-CTRL";
        case Key::RightCtrl: return "R-CTRL";
        default: break;
    }
    std::string s(engine::keyName(k));
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string ControlBindings::padLabel(int p) {
    if (isPadButton(p)) {
        switch (GamepadButton(p)) {
            case GamepadButton::Back: return "BACK";
            case GamepadButton::Start: return "START";
            case GamepadButton::LeftShoulder: return "LB";
            case GamepadButton::RightShoulder: return "RB";
            case GamepadButton::DPadUp: return "D-PAD UP";
            case GamepadButton::DPadDown: return "D-PAD DOWN";
            case GamepadButton::DPadLeft: return "D-PAD LEFT";
            case GamepadButton::DPadRight: return "D-PAD RIGHT";
            default: return std::string(engine::gamepadButtonName(GamepadButton(p)));
        }
    }
    // Reached by analog inputs, None and numbers out of range; the last two show as a dash.
    switch (PadInput(p)) {
        case PadInput::TriggerLeft: return "LT";
        case PadInput::TriggerRight: return "RT";
        case PadInput::StickLeft: return "STICK LEFT";
        case PadInput::StickRight: return "STICK RIGHT";
        default: return "-";
    }
}

std::string_view ControlBindings::padStoredName(int p) {
    if (isPadButton(p)) return engine::gamepadButtonName(GamepadButton(p));
    const int i = p - int(PadInput::TriggerLeft);
    if (i >= 0 && i < int(AnalogNames.size())) return AnalogNames[size_t(i)];
    return "None";
}

int ControlBindings::padFromStoredName(std::string_view name) {
    if (auto b = engine::gamepadButtonFromName(name)) return int(*b);
    for (size_t i = 0; i < AnalogNames.size(); ++i)
        if (name == AnalogNames[i]) return int(PadInput::TriggerLeft) + int(i);
    return int(PadInput::None);
}

}  // namespace state
