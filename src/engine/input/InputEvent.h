#pragma once
// One input event as it enters the engine (from SDL, a test's injection or a replay file),
// and its one-line text form for recordings: "<frame> key W down", "<frame> axis Horizontal 0.25".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

struct InputEvent {
    enum class Type : uint8_t { Key, Touch, Text, Axis, Accel, PadConnected, PadButton, PadAxis, WindowSize };

    Type type = Type::Key;
    Key key = Key::Unknown;
    bool down = false;               // key / pad button pressed; pad connected
    int fingerId = 0;                // touch
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};             // touch, pixels; window size
    std::string text;                // typed text (UTF-8) or axis name
    float value = 0.0f;              // axis / pad axis
    Vec3 vector{0.0f};               // acceleration, g
    GamepadButton button = GamepadButton::A;
    GamepadAxis padAxis = GamepadAxis::LeftX;

    static InputEvent keyEvent(Key k, bool pressed);
    static InputEvent touchEvent(int finger, TouchPhase p, Vec2 pos);
    static InputEvent textEvent(std::string utf8);
    static InputEvent axisEvent(std::string name, float v);
    static InputEvent accelEvent(Vec3 g);
    static InputEvent padConnectedEvent(bool connected);
    static InputEvent padButtonEvent(GamepadButton b, bool pressed);
    static InputEvent padAxisEvent(GamepadAxis a, float v);
    // Recorded so a replay lays out the UI for the same window, and touches land on the same widgets.
    static InputEvent windowSizeEvent(Vec2 size);

    bool operator==(const InputEvent&) const = default;
};

// The recording format's first line; the number is the format version.
inline constexpr std::string_view kInputRecordingHeader = "tarmac-input 1";

// "<frame> <event...>" with floats written so they read back bit for bit.
std::string formatInputEvent(uint64_t frame, const InputEvent& e);

struct ParsedInputEvent {
    uint64_t frame = 0;
    InputEvent event;
};
// Parses one recorded line; on failure returns nothing and says why in `error`.
std::optional<ParsedInputEvent> parseInputEvent(std::string_view line, std::string& error);

// Names used in the recordings (and handy in logs).
std::string_view keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);
std::string_view gamepadButtonName(GamepadButton b);
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);
std::string_view gamepadAxisName(GamepadAxis a);
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name);

}  // namespace engine
