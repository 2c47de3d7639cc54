/*
 * Turns SDL's event queue into the engine's own input events. The constructor starts the SDL
 * subsystems; if that fails, ok stays false and poll() and the destructor do nothing. poll()
 * drains the queue: keys, text, mouse, fingers and the open gamepad append to the caller's list in
 * the order SDL delivers them, while quit, resize and the fullscreen toggle go straight to the
 * InputState. Impl keeps what must last between calls: the one open gamepad and the ids of the
 * fingers now down. Accelerometer readings are held back and appended last, as a single event.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"

namespace engine {
namespace {

// The constructor and destructor must pass the same set, since SDL counts starts and stops per
// subsystem.
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Scancodes name physical key positions, so the mapping does not shift with the keyboard layout.
// The range cases rely on Key listing A to Z, Num1 to Num9 and F1 to F12 without gaps in SDL's
// order: SDL_SCANCODE_C is two past A and gives Key::A + 2.
Key keyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    // SDL places 0 after 9, outside the range handled above.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    default: return Key::Unknown;
    }
}

// Buttons without a counterpart here give nullopt, and poll() then sends no event for them.
std::optional<GamepadButton> buttonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
    default: return std::nullopt;
    }
}

std::optional<GamepadAxis> axisFromSdl(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::TriggerRight;
    default: return std::nullopt;
    }
}

}  // namespace

struct SdlInput::Impl {
    bool ok = false;
    SDL_GameController* pad = nullptr;
    // An instance id, which stays with the device while it is connected; -1 while no gamepad is
    // open, so events from other devices do not match.
    SDL_JoystickID padId = -1;
    bool padAccel = false;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;  // SDL finger -> our id >= 1

    // Looks up a finger's id, handing out a new one only when `create` is set; otherwise an
    // unknown finger gives -1. With fingers 1 and 2 down, lifting the first frees 1, and the next
    // finger to land gets 1 while the other keeps 2.
    int fingerFor(SDL_TouchID touch, SDL_FingerID finger, bool create) {
        auto key = std::make_pair(touch, finger);
        auto it = fingers.find(key);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        int id = 1;  // the smallest free id, so two fingers read as 1 and 2
        while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
        fingers[key] = id;
        return id;
    }

    // Takes a device index, not an instance id. One gamepad is used at a time: while one is open,
    // further ones are passed over.
    void openPad(int deviceIndex, std::vector<InputEvent>& out) {
        if (pad || !SDL_IsGameController(deviceIndex)) return;
        pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) {
            log::warn("input", std::string("cannot open the gamepad: ") + SDL_GetError());
            return;
        }
        padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Having the sensor is not enough: SDL sends its readings only once it is enabled, so a
        // failed enable counts as no accelerometer.
        padAccel = SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                   SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
        const char* name = SDL_GameControllerName(pad);
        log::info("input", std::string("gamepad connected: ") + (name ? name : "unnamed") +
                               (padAccel ? " (with accelerometer)" : ""));
        out.push_back(InputEvent::padConnectedEvent(true));
    }

    void closePad(std::vector<InputEvent>& out) {
        if (!pad) return;
        SDL_GameControllerClose(pad);
        pad = nullptr;
        // Forgetting the id makes poll() pass over events of the closed gamepad that are still in
        // the queue.
        padId = -1;
        padAccel = false;
        out.push_back(InputEvent::padConnectedEvent(false));
        // Level again, so a pulled gamepad does not leave the car steering.
        out.push_back(InputEvent::accelEvent({0.0f, 0.0f, -1.0f}));
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        log::error("input", std::string("SDL input cannot start: ") + SDL_GetError());
        return;
    }
    impl_->ok = true;
}

SdlInput::~SdlInput() {
    if (!impl_->ok) return;
    // The gamepad has to be closed while its subsystem is still running.
    if (impl_->pad) SDL_GameControllerClose(impl_->pad);
    SDL_QuitSubSystem(kSubsystems);
}

// Dividing by standard gravity gives g, and the signs turn the upward reaction into gravity's own
// direction. A level pad reads (0, 9.81, 0) and becomes (0, 0, -1); with its right edge 30 degrees
// down it reads about (-4.9, 8.5, 0) and becomes (0.5, 0, -0.87), the same as TiltStandIn gives
// for a roll of 30.
Vec3 SdlInput::padAccelerationToG(const float d[3]) {
    const float g = SDL_STANDARD_GRAVITY;
    return {-d[0] / g, d[2] / g, -d[1] / g};
}

bool SdlInput::ok() const { return impl_->ok; }
bool SdlInput::hasAccelerometer() const { return impl_->padAccel; }

void SdlInput::poll(std::vector<InputEvent>& out, InputState& window) {
    if (!impl_->ok) return;
    Impl& m = *impl_;
    // SDL gives finger positions as fractions of the window, so its size is needed to bring them
    // to the same units as the mouse.
    const Vec2 size = window.windowSize();
    // The sensor streams far faster than frames; the frame keeps its latest reading.
    std::optional<Vec3> latestAccel;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: window.setQuitRequested(); break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                window.setWindowResized(Vec2(float(ev.window.data1), float(ev.window.data2)));
            // The mixer listens: the player may want the game quiet while working elsewhere.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Audio::setWindowFocused(true);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Audio::setWindowFocused(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key makes SDL repeat its key-down; only the real press and release pass.
            if (!ev.key.repeat) {
                Key k = keyFromScancode(ev.key.keysym.scancode);
                // F11 raises the toggle and still goes on as an ordinary key event.
                if (k == Key::F11 && ev.type == SDL_KEYDOWN) window.setFullscreenToggle();
                if (k != Key::Unknown) out.push_back(InputEvent::keyEvent(k, ev.type == SDL_KEYDOWN));
            }
            break;
        case SDL_TEXTINPUT: out.push_back(InputEvent::textEvent(ev.text.text)); break;
        // The left button acts as finger 0, which cannot clash with real fingers, as their ids
        // start at 1.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them would press twice.
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                out.push_back(InputEvent::touchEvent(0, ev.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                                                     Vec2(float(ev.button.x), float(ev.button.y))));
            break;
        // Motion counts only with the left button held, so a hovering mouse makes no touches.
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK))
                out.push_back(InputEvent::touchEvent(0, TouchPhase::Moved, Vec2(float(ev.motion.x), float(ev.motion.y))));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's touch copy of the mouse
            const bool down = ev.type == SDL_FINGERDOWN;
            // Only a finger going down may create an id; a motion or lift of a finger not known
            // here is dropped.
            int id = m.fingerFor(ev.tfinger.touchId, ev.tfinger.fingerId, down);
            if (id < 0) break;
            TouchPhase phase = down ? TouchPhase::Began : (ev.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
            // In a window 1280 wide, an x of 0.5 becomes 640.
            out.push_back(InputEvent::touchEvent(id, phase, Vec2(ev.tfinger.x * size.x, ev.tfinger.y * size.y)));
            // Erased after its id went into the Ended event, which frees that id for the next
            // finger.
            if (ev.type == SDL_FINGERUP) m.fingers.erase({ev.tfinger.touchId, ev.tfinger.fingerId});
            break;
        }
        // For this event `which` is a device index, as openPad() expects; in the other gamepad
        // events it is an instance id, compared with padId.
        case SDL_CONTROLLERDEVICEADDED: m.openPad(ev.cdevice.which, out); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (ev.cdevice.which == m.padId) {
                m.closePad(out);
                log::info("input", "gamepad disconnected");
                // Another one may still be plugged in.
                for (int i = 0; i < SDL_NumJoysticks() && !m.pad; ++i) m.openPad(i, out);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (ev.cbutton.which == m.padId)
                if (auto b = buttonFromSdl(ev.cbutton.button))
                    out.push_back(InputEvent::padButtonEvent(*b, ev.type == SDL_CONTROLLERBUTTONDOWN));
            break;
        // The raw range is lopsided, -32768 to 32767: the lowest value would give about -1.00003,
        // so it is clamped to -1.
        case SDL_CONTROLLERAXISMOTION:
            if (ev.caxis.which == m.padId)
                if (auto a = axisFromSdl(ev.caxis.axis))
                    out.push_back(InputEvent::padAxisEvent(*a, std::max(-1.0f, float(ev.caxis.value) / 32767.0f)));
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (ev.csensor.which == m.padId && ev.csensor.sensor == SDL_SENSOR_ACCEL) {
                // Overwrites earlier readings from this call, so one event at most goes out.
                latestAccel = padAccelerationToG(ev.csensor.data);
            }
            break;
        default: break;
        }
    }
    // If the gamepad has gone and no other was opened, the reading is dropped and closePad()'s
    // level one stands.
    if (latestAccel && m.pad) out.push_back(InputEvent::accelEvent(*latestAccel));
}

}  // namespace engine
