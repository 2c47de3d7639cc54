// SDL's events reaching Input: real SDL event queue, events pushed as the OS would send them,
// and a virtual game controller for hot-plugging. No window or device is opened.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/SdlInput.h"
#include "input/InputEventPrinter.h"

using engine::Input;
using engine::InputEvent;
using engine::InputState;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Tests push() events into SDL's own queue, then pump() drains it through sdl. Some results come
// back in the returned list, others land in the InputState singleton and are read through Input,
// so a test has to pump before it asks Input.
class SdlInputTest : public ::testing::Test {
protected:
    // InputState outlives a single test, so it is reset on both sides: a window size or quit
    // request left by one test would otherwise show up in the next.
    SdlInputTest() { InputState::get().reset(); }
    ~SdlInputTest() override { InputState::get().reset(); }

    std::vector<InputEvent> pump() {
        std::vector<InputEvent> out;
        sdl.poll(out, InputState::get());
        return out;
    }
    // SDL copies the event into its queue, so callers may change and push the same struct again. A
    // failed ASSERT leaves this helper, not the test that called it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The zeroed struct leaves keysym.sym unset, so a mapping that went by key symbol instead of
    // scancode would fail here.
    static SDL_Event key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // Finger positions are fractions of the window, 0 to 1, where mouse positions are pixels. The
    // default device just has to differ from SDL_MOUSE_TOUCHID.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    engine::SdlInput sdl;
};

}  // namespace

TEST_F(SdlInputTest, KeysMapFromScancodesWithoutRepeats) {
    ASSERT_TRUE(sdl.ok());
    push(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_W, true));  // auto-repeat
    push(key(SDL_KEYDOWN, SDL_SCANCODE_0));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F12));
    push(key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN));  // not a game key
    // Seven events go in and five come out: the repeat and Print Screen are dropped, while the
    // Enter release counts even though no press came before it.
    auto events = pump();
    const std::vector<InputEvent> want = {
        InputEvent::keyEvent(Key::W, true),      InputEvent::keyEvent(Key::Num0, true),
        InputEvent::keyEvent(Key::F12, true),    InputEvent::keyEvent(Key::Enter, false),
        InputEvent::keyEvent(Key::F11, true),
    };
    EXPECT_EQ(events, want);
    EXPECT_TRUE(Input::fullscreenToggleRequested());
}

TEST_F(SdlInputTest, MouseIsFingerZeroAndTouchCopiesAreIgnored) {
    // Finger events need this first, because the size turns their fractions into pixels: (0.5,
    // 0.5) becomes (500, 250) and (0.25, 1.0) becomes (250, 500).
    InputState::get().setWindowSize({1000.0f, 500.0f});
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.state = SDL_BUTTON_LMASK;
    drag.motion.x = 15;
    drag.motion.y = 25;
    push(drag);
    drag.motion.state = 0;  // hovering: no finger
    push(drag);
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 99, 99, SDL_TOUCH_MOUSEID));  // SDL's mouse copy of a finger
    push(mouseButton(SDL_MOUSEBUTTONUP, 15, 25));
    push(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // SDL's finger copy of the mouse
    // SDL's finger ids are mapped to small ones starting at 1, as 0 belongs to the mouse: 42
    // becomes 1 and 43 becomes 2.
    push(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 43, 0.25f, 1.0f));
    push(finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f));
    push(finger(SDL_FINGERUP, 42, 0.6f, 0.5f));
    push(finger(SDL_FINGERDOWN, 44, 0.1f, 0.1f));  // takes the freed id 1
    push(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // never went down
    const std::vector<InputEvent> want = {
        InputEvent::touchEvent(0, TouchPhase::Began, {10, 20}),
        InputEvent::touchEvent(0, TouchPhase::Moved, {15, 25}),
        InputEvent::touchEvent(0, TouchPhase::Ended, {15, 25}),
        InputEvent::touchEvent(1, TouchPhase::Began, {500, 250}),
        InputEvent::touchEvent(2, TouchPhase::Began, {250, 500}),
        InputEvent::touchEvent(1, TouchPhase::Moved, {600, 250}),
        InputEvent::touchEvent(1, TouchPhase::Ended, {600, 250}),
        InputEvent::touchEvent(1, TouchPhase::Began, {100, 50}),
    };
    EXPECT_EQ(pump(), want);
}

TEST_F(SdlInputTest, WindowEventsAndText) {
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    push(resize);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "hé", sizeof text.text.text);
    push(text);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The text is the one InputEvent here; the resize and the quit are kept as state, and Input
    // answers for them.
    EXPECT_EQ(pump(), std::vector<InputEvent>{InputEvent::textEvent("hé")});
    EXPECT_TRUE(Input::windowResized());
    EXPECT_EQ(Input::windowSize(), Vec2(800, 600));
    EXPECT_TRUE(Input::quitRequested());
}

TEST_F(SdlInputTest, VirtualGamepadHotPlugButtonsAndAxes) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The counts match SDL's controller enums, so the virtual pad's buttons and axes can be
    // addressed with SDL_CONTROLLER_ constants below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);  // our handle to drive the virtual pad
    ASSERT_TRUE(joy);
    auto events = pump();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), InputEvent::padConnectedEvent(true));
    EXPECT_FALSE(sdl.hasAccelerometer());

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // The setters above just store values in the virtual device; this update turns them into
    // events for the next pump(). Raw axes run from -32768 to 32767, and the two ends must come
    // out as -1 and 1 although their sizes differ.
    SDL_JoystickUpdate();
    bool a = false, trigger = false, stick = false;
    for (const InputEvent& e : pump()) {
        a |= e == InputEvent::padButtonEvent(engine::GamepadButton::A, true);
        trigger |= e == InputEvent::padAxisEvent(engine::GamepadAxis::TriggerRight, 1.0f);
        stick |= e == InputEvent::padAxisEvent(engine::GamepadAxis::LeftX, -1.0f);
    }
    EXPECT_TRUE(a);
    EXPECT_TRUE(trigger);
    EXPECT_TRUE(stick);

    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    events = pump();
    EXPECT_NE(std::find(events.begin(), events.end(), InputEvent::padConnectedEvent(false)), events.end());
    // The state is brought up to date from the returned list before Input is asked; after the
    // disconnect the trigger has to read 0.
    for (const InputEvent& e : events) InputState::get().apply(e);
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_EQ(Input::getGamepadAxis(engine::GamepadAxis::TriggerRight), 0.0f);
}

TEST(PadAccelerationTest, ReadingsBecomeGravityInThePhonesFrame) {
    struct Case {
        const char* pose;
        float sdl[3];  // m/s², as SDL reports
        engine::Vec3 g;
    };
    const float G = SDL_STANDARD_GRAVITY;
    // Sine and cosine of 30 degrees times G, so a tilted reading still has length G: 0.25 + 0.75 =
    // 1.
    const float s = G * 0.5f, c = G * 0.8660254f;
    // A pad at rest reads the upward push that holds it, +G on y when level, and gravity is the
    // opposite. In these rows g is (-x, z, -y) divided by G: (-s, c, 0) gives (0.5, 0, -0.866).
    const Case cases[] = {
        {"level", {0, G, 0}, {0, 0, -1}},
        {"right edge down 30 degrees", {-s, c, 0}, {0.5f, 0, -0.8660254f}},  // steers right
        {"left edge down 30 degrees", {s, c, 0}, {-0.5f, 0, -0.8660254f}},
        {"far edge down", {0, c, s}, {0, 0.5f, -0.8660254f}},  // the top of the phone dips
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pose);
        const engine::Vec3 got = engine::SdlInput::padAccelerationToG(k.sdl);
        EXPECT_NEAR(got.x, k.g.x, 1e-5f);
        EXPECT_NEAR(got.y, k.g.y, 1e-5f);
        EXPECT_NEAR(got.z, k.g.z, 1e-5f);
    }
}
