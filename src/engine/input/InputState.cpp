/*
 * Keeps the current input and turns raw events into held states and one-frame edges. Each frame
 * beginFrame clears the old edges and carries out releases put off from the frame before, then
 * apply handles the new events in order. A press and release in the same frame is spread over two,
 * so code that looks once per frame still sees it. Non-finite numbers are dropped or zeroed, and
 * axis values are clamped before they are stored.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace engine {

InputState& InputState::get() {
    static InputState s;
    return s;
}

// Puts every member back to its initial value, window size and named axes included.
void InputState::reset() { *this = InputState{}; }

void InputState::beginFrame() {
    // Edges are cleared before the delayed releases run below, as those set new up edges for this
    // frame.
    down_.reset();
    up_.reset();
    text_.clear();
    resized_ = false;
    fullscreenToggle_ = false;
    // Ended touches were visible for one frame and go now. This must precede the loop below, which
    // would turn them back into Stationary ones.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    // A press and release inside one frame still shows the press for a whole frame.
    for (size_t k = 0; k < kKeys; ++k)
        if (releaseNextFrame_[k]) applyKey(Key(k), false);
    releaseNextFrame_.reset();
    padDown_.fill(false);
    padUp_.fill(false);
    for (size_t b = 0; b < padReleaseNextFrame_.size(); ++b)
        if (padReleaseNextFrame_[b]) applyPadButton(GamepadButton(b), false);
    padReleaseNextFrame_.fill(false);
    // Runs after the removal above, so a delayed end stays visible for this whole frame and is
    // removed in the next.
    for (int finger : endNextFrame_)
        if (Touch* t = findTouch(finger)) t->phase = TouchPhase::Ended;
    endNextFrame_.clear();
}

void InputState::applyKey(Key k, bool pressed) {
    const size_t i = size_t(k);
    // Also guards the indexing below against values outside the enum.
    if (k == Key::Unknown || i >= kKeys) return;
    if (pressed) {
        // A new press cancels a waiting release: down, up, down in one frame leaves the key held.
        releaseNextFrame_[i] = false;
        if (held_[i]) return;  // key repeat
        held_[i] = true;
        down_[i] = true;
    } else if (held_[i]) {
        // Pressed this frame, so the release waits. A tap in frame 5 reads as down and held in 5
        // and as up in 6, when beginFrame has cleared down_ and this test no longer holds it back.
        if (down_[i]) {
            releaseNextFrame_[i] = true;
            return;
        }
        held_[i] = false;
        up_[i] = true;
    }
}

void InputState::applyPadButton(GamepadButton b, bool pressed) {
    const size_t i = size_t(b);
    if (i >= padButtons_.size()) return;
    // The same rules as the keys: a tap inside one frame is held for that frame.
    if (pressed) {
        padReleaseNextFrame_[i] = false;
        if (padButtons_[i]) return;
        padButtons_[i] = true;
        padDown_[i] = true;
    } else if (padButtons_[i]) {
        if (padDown_[i]) {
            padReleaseNextFrame_[i] = true;
            return;
        }
        padButtons_[i] = false;
        padUp_[i] = true;
    }
}

// The pointer is into touches_, so it is invalid once a touch is added or removed.
Touch* InputState::findTouch(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void InputState::applyTouch(const InputEvent& e) {
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return;
    Touch* t = findTouch(e.fingerId);
    switch (e.phase) {
    case TouchPhase::Began:
        // A finger id has one entry at most; a second Began for it restarts that entry.
        if (!t) {
            touches_.push_back(Touch{});
            t = &touches_.back();
        }
        *t = Touch{e.fingerId, TouchPhase::Began, e.position, Vec2(0.0f)};
        // Drops the end left waiting by an earlier tap this frame, or beginFrame would end the new
        // touch.
        std::erase(endNextFrame_, e.fingerId);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
        // Adds up all moves in the frame: from x 10 to 14 and then 20 gives 4 + 6 = 10.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // Began is kept for its whole frame even if the finger moves; only the position and delta
        // change.
        if (t->phase != TouchPhase::Began && t->deltaPosition != Vec2(0.0f)) t->phase = TouchPhase::Moved;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        if (!t) return;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // Began still has to be seen this frame, so the end is queued for the next beginFrame.
        if (t->phase == TouchPhase::Began) {
            endNextFrame_.push_back(e.fingerId);
            return;
        }
        t->phase = e.phase;
        break;
    }
}

void InputState::apply(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::Key: applyKey(e.key, e.down); break;
    case InputEvent::Type::Touch: applyTouch(e); break;
    // Appended, so several text events in one frame join up in order.
    case InputEvent::Type::Text: text_ += e.text; break;
    case InputEvent::Type::Axis: setAxis(e.text, e.value); break;
    case InputEvent::Type::Accel:
        if (std::isfinite(e.vector.x) && std::isfinite(e.vector.y) && std::isfinite(e.vector.z)) accel_ = e.vector;
        break;
    case InputEvent::Type::PadConnected:
        padConnected_ = e.down;
        if (!e.down) {
            // Whatever was held is let go, so a pulled pad releases its pedals.
            for (size_t b = 0; b < padButtons_.size(); ++b) {
                // Keeps an up edge already set this frame and adds one for each button still held.
                padUp_[b] = padUp_[b] || padButtons_[b];
                padButtons_[b] = false;
            }
            padReleaseNextFrame_.fill(false);
            padAxes_.fill(0.0f);
        }
        break;
    case InputEvent::Type::PadButton:
        applyPadButton(e.button, e.down);
        break;
    case InputEvent::Type::WindowSize:
        // A repeated size is ignored, so the resized flag is not raised without a change.
        if (e.position.x > 0 && e.position.y > 0 && e.position != windowSize_) setWindowResized(e.position);
        break;
    case InputEvent::Type::PadAxis: {
        if (!std::isfinite(e.value)) break;
        // Triggers rest at 0 and go one way, so they clamp to 0..1 and sticks to -1..1.
        const bool trigger = e.padAxis == GamepadAxis::TriggerLeft || e.padAxis == GamepadAxis::TriggerRight;
        if (size_t(e.padAxis) < padAxes_.size())
            padAxes_[size_t(e.padAxis)] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
        break;
    }
    }
}

void InputState::setWindowResized(Vec2 size) {
    windowSize_ = size;
    resized_ = true;
}

// An axis that was never set reads as 0, the same as one at rest.
float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::setAxis(std::string_view name, float v) {
    // Comes before the clamp because std::clamp does not remove NaN.
    if (!std::isfinite(v)) v = 0.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), v);
    else
        it->second = v;
}

}  // namespace engine
