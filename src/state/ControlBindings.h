#pragma once
// The player's bindings of the driving actions to a keyboard key and a gamepad input, kept
// in the key store ("BindKey" + action, "BindPad" + action, by name) so a rebinding on the
// controls page survives a restart. Every control that reacts to a key or a pad button asks
// here, so a rebound key works everywhere at once. A pad input is a button, a trigger or one
// side of the left stick; triggers and the stick are analog, buttons are full presses.
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace state {

enum class Action {
    Throttle, Brake, SteerLeft, SteerRight, Drive, Reverse, Sport, Handbrake, Cruise, Lights, Horn, Camera,
    Pause, Repair, Count
};
inline constexpr int ActionCount = int(Action::Count);

// The pad's buttons (in engine order), then its analog inputs.
enum class PadInput {
    None = -1,
    TriggerLeft = int(engine::GamepadButton::Count), TriggerRight, StickLeft, StickRight, Count
};
inline constexpr bool isPadButton(int pad) { return pad >= 0 && pad < int(engine::GamepadButton::Count); }
inline constexpr bool isAnalogAction(Action a) {
    return a == Action::Throttle || a == Action::Brake || a == Action::SteerLeft || a == Action::SteerRight;
}

class ControlBindings {
public:
    // The stick's dead zone (fraction of its travel) and the exponent of its response curve:
    // small deflections steer finely, full deflection is full lock.
    static constexpr float StickDeadZone = 0.15f;
    static constexpr float StickCurve = 1.6f;
    // Pull of a trigger that counts as a press when it is bound on the controls page.
    static constexpr float TriggerPress = 0.5f;

    static const char* actionLabel(Action a);  // "THROTTLE", "STEER LEFT", ...
    static engine::Key defaultKey(Action a);
    static int defaultPad(Action a);

    static engine::Key key(Action a);
    static int pad(Action a);
    // Binds `a` to `k` (or a pad input); an action that had it takes `a`'s old binding.
    static void bindKey(Action a, engine::Key k);
    static void bindPad(Action a, int padInput);
    static void resetAll();

    // This frame's state of an action from its key and its pad input.
    static bool held(Action a);
    static bool down(Action a);
    static bool up(Action a);
    static bool keyDown(Action a) { return engine::Input::getKeyDown(key(a)); }
    static bool keyUp(Action a) { return engine::Input::getKeyUp(key(a)); }
    // The pad's part only: 0..1 (an analog input as it is pulled, after the stick's curve).
    static float padValue(Action a);
    // The stick's raw x (-1..1) to steering after the dead zone and the curve.
    static float stickResponse(float x);

    static std::string keyLabel(engine::Key k);  // "W", "SPACE", "ESC"
    static std::string padLabel(int padInput);   // "RT", "LEFT STICK LEFT", "A", "D-PAD UP"
    static std::string_view padStoredName(int padInput);
    static int padFromStoredName(std::string_view name);
};

}  // namespace state
