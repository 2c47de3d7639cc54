#pragma once
// What Input's queries read: the keys, touches, axes, acceleration and gamepad of the
// current frame. The InputModule opens each frame with beginFrame() and applies that
// frame's events in order; everything else only reads it.
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputState {
public:
    static InputState& get();

    void reset();
    // Per-frame flags cleared, ended touches dropped, releases held back from last frame applied.
    void beginFrame();
    void apply(const InputEvent& e);
    void setQuitRequested() { quit_ = true; }
    void setWindowResized(Vec2 size);
    void setFullscreenToggle() { fullscreenToggle_ = true; }

    bool key(Key k) const { return held_[size_t(k)]; }
    bool keyDown(Key k) const { return down_[size_t(k)]; }
    bool keyUp(Key k) const { return up_[size_t(k)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    const std::string& text() const { return text_; }
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float v);
    Vec3 acceleration() const { return accel_; }
    bool padConnected() const { return padConnected_; }
    bool padButton(GamepadButton b) const { return padButtons_[size_t(b)]; }
    bool padButtonDown(GamepadButton b) const { return padDown_[size_t(b)]; }
    bool padButtonUp(GamepadButton b) const { return padUp_[size_t(b)]; }
    float padAxis(GamepadAxis a) const { return padAxes_[size_t(a)]; }
    Vec2 windowSize() const { return windowSize_; }
    void setWindowSize(Vec2 s) { windowSize_ = s; }
    bool quitRequested() const { return quit_; }
    bool windowResized() const { return resized_; }
    bool fullscreenToggleRequested() const { return fullscreenToggle_; }

private:
    void applyKey(Key k, bool pressed);
    void applyTouch(const InputEvent& e);
    void applyPadButton(GamepadButton b, bool pressed);
    Touch* findTouch(int finger);

    static constexpr size_t kKeys = size_t(Key::Count);
    std::bitset<kKeys> held_, down_, up_;
    std::bitset<kKeys> releaseNextFrame_;  // pressed and released within one frame
    std::vector<Touch> touches_;
    std::vector<int> endNextFrame_;        // fingers that began and ended within one frame
    std::string text_;
    std::map<std::string, float, std::less<>> axes_;
    Vec3 accel_{0.0f, 0.0f, -1.0f};
    bool padConnected_ = false;
    std::array<bool, size_t(GamepadButton::Count)> padButtons_{}, padDown_{}, padUp_{}, padReleaseNextFrame_{};
    std::array<float, size_t(GamepadAxis::Count)> padAxes_{};
    Vec2 windowSize_{1280.0f, 720.0f};
    bool quit_ = false;
    bool resized_ = false;
    bool fullscreenToggle_ = false;
};

}  // namespace engine
