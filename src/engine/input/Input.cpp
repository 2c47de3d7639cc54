/*
 * Forwards the static input calls to the single InputState returned by InputState::get(), so no
 * input is stored here. InputModule::pollInput refreshes that state once per frame, and queries
 * made between two polls read it directly.
 */
#include "engine/input/Input.h"

#include "engine/input/InputState.h"

namespace engine {

bool Input::getKey(Key k) { return InputState::get().key(k); }
bool Input::getKeyDown(Key k) { return InputState::get().keyDown(k); }
bool Input::getKeyUp(Key k) { return InputState::get().keyUp(k); }
// The list is edited in place by the next beginFrame and by applied events, so copy a Touch to
// keep it across frames.
const std::vector<Touch>& Input::touches() { return InputState::get().touches(); }
const std::string& Input::textInput() { return InputState::get().text(); }
float Input::getAxis(std::string_view name) { return InputState::get().axis(name); }
// Takes effect at once and bypasses InputModule, so a recording does not hold it;
// InputModule::injectAxis goes through the recorded path.
void Input::setAxis(std::string_view name, float value) { InputState::get().setAxis(name, value); }
Vec3 Input::acceleration() { return InputState::get().acceleration(); }
bool Input::gamepadConnected() { return InputState::get().padConnected(); }
bool Input::getGamepadButton(GamepadButton b) { return InputState::get().padButton(b); }
bool Input::getGamepadButtonDown(GamepadButton b) { return InputState::get().padButtonDown(b); }
bool Input::getGamepadButtonUp(GamepadButton b) { return InputState::get().padButtonUp(b); }
float Input::getGamepadAxis(GamepadAxis a) { return InputState::get().padAxis(a); }
Vec2 Input::windowSize() { return InputState::get().windowSize(); }
bool Input::quitRequested() { return InputState::get().quitRequested(); }
bool Input::windowResized() { return InputState::get().windowResized(); }
bool Input::fullscreenToggleRequested() { return InputState::get().fullscreenToggleRequested(); }
void Input::setWindowSize(Vec2 size) { InputState::get().setWindowSize(size); }

}  // namespace engine
