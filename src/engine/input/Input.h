#pragma once
// Keyboard, touch (mouse as one finger), named axes, device acceleration and gamepad,
// sampled once per frame. Windowed, the InputModule pumps SDL's events into it; headless,
// tests and replays inject events through the same entry points, so both run one path.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {

// Keys the game uses, independent of SDL's codes.
enum class Key : uint8_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab, Left, Right, Up, Down, LeftShift, RightShift,
    LeftCtrl, RightCtrl, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Delete, Home, End,
    Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;        // 0 is the mouse
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};     // pixels, origin top-left of the window
    Vec2 deltaPosition{0.0f};
};

enum class GamepadButton : uint8_t { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight, Count };
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

class Input {
public:
    // Per-frame queries (valid between two pollInput calls).
    static bool getKey(Key k);      // held
    static bool getKeyDown(Key k);  // went down this frame
    static bool getKeyUp(Key k);    // went up this frame
    static const std::vector<Touch>& touches();
    static int touchCount() { return int(touches().size()); }
    // Text typed this frame (UTF-8), for text fields.
    static const std::string& textInput();
    // Named virtual axes, -1..1 ("Horizontal" is the steering axis).
    static float getAxis(std::string_view name);
    static void setAxis(std::string_view name, float value);
    // Device acceleration in g; (0, 0, -1) is the phone lying flat face-up / held level.
    static Vec3 acceleration();
    static bool gamepadConnected();
    static bool getGamepadButton(GamepadButton b);      // held
    static bool getGamepadButtonDown(GamepadButton b);  // went down this frame
    static bool getGamepadButtonUp(GamepadButton b);    // went up this frame
    static float getGamepadAxis(GamepadAxis a);  // sticks -1..1, triggers 0..1
    static Vec2 windowSize();

    // Window events, pumped with the input (the InputModule owns SDL's event queue).
    // Sizes and positions are in SDL window coordinates (those of mouse events).
    static bool quitRequested();              // the window was closed (stays true)
    static bool windowResized();              // the window changed size this frame
    static bool fullscreenToggleRequested();  // F11 went down this frame
    static void setWindowSize(Vec2 size);     // the window owner reports its size
};

}  // namespace engine
