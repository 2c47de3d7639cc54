#pragma once
// Game clock shared by every component: scaled game time (stops when paused), real time,
// and the fixed physics step. Written only by the engine's frame loop.
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
    float scale = 1.0f;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float smoothDelta = 1.0f / 60.0f;
    float fixedDelta = 0.02f;
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    uint64_t frame = 0;
    bool inFixedStep = false;
};
}  // namespace detail

class Time {
public:
    static float scale() { return s_.scale; }
    static void setScale(float s) { s_.scale = s < 0.0f ? 0.0f : s; }

    static float deltaTime() { return s_.inFixedStep ? s_.fixedDelta : s_.delta; }  // game seconds this frame (or step)
    static float unscaledDeltaTime() { return s_.unscaledDelta; }
    static float smoothDeltaTime() { return s_.smoothDelta; }
    static float fixedDeltaTime() { return s_.fixedDelta; }
    static double time() { return s_.time; }                  // game seconds since start
    static double unscaledTime() { return s_.unscaledTime; }  // real seconds since start
    static uint64_t frameCount() { return s_.frame; }
    static bool inFixedStep() { return s_.inFixedStep; }

    // Engine side.
    static void reset();
    static void beginFrame(float realDelta);
    static void setFixedDeltaTime(float dt) { s_.fixedDelta = dt; }
    static void setInFixedStep(bool on) { s_.inFixedStep = on; }
    static void advanceFixed() { s_.fixedTime += s_.fixedDelta; }
    static double fixedTime() { return s_.fixedTime; }

    // Longest game time one frame may cover, so a stall does not trigger a burst of steps.
    static constexpr float maxDelta = 1.0f / 3.0f;

private:
    using State = detail::TimeState;
    static inline State s_{};
};

// The global audio volume, 0..1; the pause menu sets it to 0 and every scene start to 1.
class Audio {
public:
    static float volume() { return volume_; }
    static void setVolume(float v) { volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    // The window reports its focus; the player chooses whether the game is heard without it.
    static void setWindowFocused(bool focused) { focused_ = focused; }
    static bool windowFocused() { return focused_; }
    static void setMuteWhenUnfocused(bool mute) { muteUnfocused_ = mute; }
    static bool muteWhenUnfocused() { return muteUnfocused_; }
    // Whether the mix is silenced for the missing focus (volumes stay as they are).
    static bool focusMuted() { return muteUnfocused_ && !focused_; }

private:
    static inline float volume_ = 1.0f;
    static inline bool focused_ = true;
    static inline bool muteUnfocused_ = true;
};

}  // namespace engine
