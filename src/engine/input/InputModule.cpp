/*
 * Gathers input from SDL, the inject calls and a replay file, and passes it to InputState as one
 * ordered stream of events. Once per frame pollInput opens a new input frame, then applies either
 * the replay's due events or the live and injected ones; applyAndRecord is the single step where
 * an event reaches both the state and the recording. endFrame then flushes what was written.
 * Construct the module before injecting, because the constructor empties the queue.
 */
#include "engine/input/InputModule.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/input/ReplayFile.h"
#include "engine/input/SdlInput.h"

namespace engine {
namespace {

// One queue for the whole process, which lets the static inject calls work without a module
// instance. It has no lock, so inject from the thread that calls pollInput.
std::vector<InputEvent>& pending() {
    static std::vector<InputEvent> q;
    return q;
}


}  // namespace

InputModule::InputModule(Options options) : options_(std::move(options)) {
    InputState::get().reset();
    pending().clear();
    if (options_.sdl) sdl_ = std::make_unique<SdlInput>();
    // The replay is loaded before the recording is opened because opening truncates: with the same
    // path for both, the other order would find the file emptied.
    if (!options_.replayPath.empty()) loadReplay(options_.replayPath);
    if (!options_.recordPath.empty()) openRecording(options_.recordPath);
}

InputModule::~InputModule() {
    // The EngineModule base takes it out of its engine's list.
    shutdown();
}

// Can run twice, as the destructor calls it again: the file is closed only if open, and resetting
// an empty pointer does nothing.
void InputModule::shutdown() {
    if (record_.is_open()) record_.close();
    sdl_.reset();
}

void InputModule::loadReplay(const std::string& path) {
    replaying_ = true;  // even an unreadable file means "no live input": that is what was asked
    std::string text;
    fileError_ = ReplayFile::read(path, text);
    if (!fileError_.empty()) {
        log::warn("input", fileError_ + "; the run gets no input");
        return;
    }
    bool ok = true;
    replay_ = ReplayFile::parse(text, path, ok);
    if (!ok) {
        fileError_ = "'" + path + "' is a recording of another format";
        return;
    }
    log::info("input", "replaying " + std::to_string(replay_.size()) + " events from '" + path + "'");
}

void InputModule::openRecording(const std::string& path) {
    record_.open(path, std::ios::out | std::ios::trunc);
    if (record_) {
        record_ << kInputRecordingHeader << '\n';
        // Forces the header out now, so a write failure shows up in the check below.
        record_.flush();
    }
    // A full disk (or /dev/full) takes the open and refuses the first flush.
    if (!record_) {
        fileError_ = "cannot write the recording '" + path + "'";
        log::warn("input", fileError_ + "; not recording");
        record_.close();
    }
}

// Records the event as received, before InputState clamps or delays anything; a replay then runs
// it through the same rules.
void InputModule::applyAndRecord(const InputEvent& e, uint64_t frame) {
    InputState::get().apply(e);
    if (record_.is_open()) {
        record_ << formatInputEvent(frame, e) << '\n';
        recordDirty_ = true;
    }
}

void InputModule::pollInput() {
    InputState& state = InputState::get();
    // Must come before any event is applied, since it clears the per-frame edges those events set.
    state.beginFrame();
    const uint64_t frame = Time::frameCount();

    live_.clear();
    // SDL and the inject queue are drained even during a replay, so live input is discarded and
    // does not pile up.
    if (sdl_) sdl_->poll(live_, state);
    auto& injected = pending();
    live_.insert(live_.end(), std::make_move_iterator(injected.begin()), std::make_move_iterator(injected.end()));
    injected.clear();

    if (replaying_) {
        // Using <= also applies events whose frame has already passed: if the first poll is at
        // frame 3, those for frames 1 to 3 all apply then. Events are taken in file order, so a
        // later frame number holds back everything behind it.
        while (nextReplay_ < replay_.size() && replay_[nextReplay_].frame <= frame)
            applyAndRecord(replay_[nextReplay_++].event, frame);
        // Skips the size check and the tilt below, because a recording carries both as events of
        // its own.
        return;
    }
    // The window owner sets the size directly; note it whenever it changes (and on the first frame).
    if (state.windowSize() != recordedWindowSize_) {
        recordedWindowSize_ = state.windowSize();
        // The state already has this size, so applying it changes nothing; the call is for the
        // line in the recording.
        applyAndRecord(InputEvent::windowSizeEvent(recordedWindowSize_), frame);
    }
    // Runs before the tilt, so the tilt sees this frame's Left and Right keys.
    for (const InputEvent& e : live_) applyAndRecord(e, frame);
    if (options_.tiltStandIn && !(sdl_ && sdl_->hasAccelerometer()))
        if (auto g = tilt_.update(Time::unscaledDeltaTime(), state.key(Key::Left), state.key(Key::Right)))
            applyAndRecord(InputEvent::accelEvent(*g), frame);
}

void InputModule::endFrame() {
    // Flushed each frame so a crash keeps the recording up to the frame before it.
    if (recordDirty_) {
        record_.flush();
        recordDirty_ = false;
        if (!record_) {
            log::warn("input", "the recording can no longer be written (disk full?); it stops here");
            // Closing makes is_open() false, which stops applyAndRecord from writing, so the
            // warning appears once.
            record_.close();
        }
    }
}

void InputModule::inject(InputEvent e) {
    if (e.type == InputEvent::Type::Text && e.text.empty()) return;
    pending().push_back(std::move(e));
}
void InputModule::injectKey(Key k, bool down) { inject(InputEvent::keyEvent(k, down)); }
void InputModule::injectTouch(int fingerId, TouchPhase phase, Vec2 position) {
    inject(InputEvent::touchEvent(fingerId, phase, position));
}
void InputModule::injectText(std::string utf8) { inject(InputEvent::textEvent(std::move(utf8))); }
void InputModule::injectAxis(std::string name, float value) { inject(InputEvent::axisEvent(std::move(name), value)); }
void InputModule::injectAcceleration(Vec3 g) { inject(InputEvent::accelEvent(g)); }
void InputModule::injectGamepadConnected(bool connected) { inject(InputEvent::padConnectedEvent(connected)); }
void InputModule::injectGamepadButton(GamepadButton b, bool down) { inject(InputEvent::padButtonEvent(b, down)); }
void InputModule::injectGamepadAxis(GamepadAxis a, float value) { inject(InputEvent::padAxisEvent(a, value)); }

}  // namespace engine
