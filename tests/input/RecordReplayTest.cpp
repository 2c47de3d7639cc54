// Recording a run's input and replaying it reproduces the run exactly; bad replay lines
// are reported by line number and skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputModule.h"
#include "input/InputEventPrinter.h"

namespace fs = std::filesystem;
using engine::Input;
using engine::InputEvent;
using engine::InputModule;
using engine::Key;
using engine::TouchPhase;

namespace {

// Drives like the player's car would: W forward, S back, tilt and the steering axis turn,
// taps honk (counted), the right trigger adds throttle.
class Driver : public engine::Component {
public:
    // One position per update, so two runs can be compared frame by frame and not just by where
    // they end.
    std::vector<engine::Vec3> trace;
    int taps = 0;
    std::string typed;

    // All steering and throttle comes through Input, so a source left out of the recording shows
    // up as a different trace. The rotation is set before forward() is read, which makes a turn
    // count in the same frame's move.
    void update() override {
        const float dt = engine::Time::deltaTime();
        // W and S cancel out, and the trigger adds on top: W with the trigger at 0.8 gives 1.8, or
        // 1.8 * 5 / 60 = 0.15 units a frame.
        float throttle = (Input::getKey(Key::W) ? 1.0f : 0.0f) - (Input::getKey(Key::S) ? 1.0f : 0.0f);
        throttle += Input::getGamepadAxis(engine::GamepadAxis::TriggerRight);
        heading += (Input::acceleration().x * 90.0f + Input::getAxis("Horizontal") * 45.0f) * dt;
        transform().setRotation(engine::math::fromEuler({0.0f, heading, 0.0f}));
        transform().setPosition(transform().position() + transform().forward() * (throttle * 5.0f * dt));
        // Adds 1 for a touch in its Began phase. That phase lasts one frame, so a long press still
        // counts as one tap.
        for (auto& t : Input::touches()) taps += t.phase == TouchPhase::Began;
        typed += Input::textInput();
        trace.push_back(transform().position());
    }

private:
    // In degrees, built up over the run, so a small difference in one frame's input shifts every
    // later position.
    float heading = 0.0f;
};

// The frame is counted from 1, and the event is injected just before that frame is stepped.
struct Scripted {
    uint64_t frame;
    InputEvent event;
};

// Events of the same frame are injected in list order, so the pad connects before its trigger
// moves at frame 55. The axis and the trigger are never reset, so the car keeps moving and turning
// after the last event at 96.
const std::vector<Scripted>& script() {
    static const std::vector<Scripted> s = {
        {12, InputEvent::keyEvent(Key::W, true)},
        {30, InputEvent::keyEvent(Key::Right, true)},  // the tilt stand-in rolls the device
        {40, InputEvent::touchEvent(0, TouchPhase::Began, {640.0f, 360.0f})},
        {41, InputEvent::axisEvent("Horizontal", 0.25f)},
        {44, InputEvent::touchEvent(0, TouchPhase::Moved, {650.5f, 361.25f})},
        {50, InputEvent::keyEvent(Key::Right, false)},
        {52, InputEvent::touchEvent(0, TouchPhase::Ended, {650.5f, 361.25f})},
        {55, InputEvent::padConnectedEvent(true)},
        {55, InputEvent::padAxisEvent(engine::GamepadAxis::TriggerRight, 0.8f)},
        {60, InputEvent::textEvent("go fast")},
        {70, InputEvent::accelEvent({0.1f, -0.2f, -0.98f})},
        {90, InputEvent::keyEvent(Key::W, false)},
        {95, InputEvent::keyEvent(Key::S, true)},
        {96, InputEvent::keyEvent(Key::S, false)},
    };
    return s;
}

// Holds copies, because the driver is gone once the run's engine is destroyed.
struct RunResult {
    std::vector<engine::Vec3> trace;
    engine::Vec3 position;
    int taps;
    std::string typed;
};

// Plays 150 frames on a fresh engine. The options choose recording or replay; the flags choose
// what is injected live.
RunResult run(InputModule::Options o, bool injectScript, bool injectNoise = false) {
    engine::Engine eng;
    InputModule module(std::move(o));
    eng.addModule(&module);
    auto scene = std::make_unique<engine::Scene>("replay");
    // Taken before the scene is handed over. Moving the unique_ptr leaves the scene itself where
    // it is, so the reference stays good.
    Driver& d = scene->createObject("car").addComponent<Driver>();
    eng.scenes().setActive(std::move(scene));
    for (uint64_t f = 1; f <= 150; ++f) {
        for (auto& s : script())
            if (injectScript && s.frame == f) InputModule::inject(s.event);
        // Releases W at frames 7, 21, 35 and presses it at 14, 28, 42, at odds with the script,
        // which holds it from 12 to 90.
        if (injectNoise && f % 7 == 0) InputModule::injectKey(Key::W, f % 14 == 0);
        eng.frame(1.0f / 60.0f);
    }
    return {d.trace, d.transform().position(), d.taps, d.typed};
}

// Returns an empty string if the file cannot be opened, so the text checks then fail rather than
// crash.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TempFile {
public:
    // The process id keeps test processes running side by side apart. Nothing is created here,
    // which the missing-file case relies on.
    explicit TempFile(const std::string& name)
        : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".txt")) {}
    ~TempFile() { fs::remove(path_); }
    std::string str() const { return path_.string(); }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // module opens it.
    void write(const std::string& text) const { std::ofstream(path_) << text; }

private:
    fs::path path_;
};

}  // namespace

TEST(RecordReplayTest, ReplayReproducesTheRunExactly) {
    TempFile file("tarmac-record");
    InputModule::Options rec;
    rec.recordPath = file.str();
    RunResult recorded = run(rec, true);
    // Two runs that did nothing would also match, so the recorded one must first prove that it
    // moved.
    ASSERT_GT(glm::length(recorded.position), 1.0f) << "the scripted run should have driven somewhere";
    ASSERT_EQ(recorded.taps, 1);

    const std::string text = readFile(file.str());
    // rfind with position 0 looks only at the start of the text, so this means "begins with the
    // header".
    EXPECT_EQ(text.rfind("tarmac-input 1\n", 0), 0u);
    EXPECT_NE(text.find("\n1 window 1280 720\n"), std::string::npos) << "touches are only meaningful with the window's size";
    EXPECT_NE(text.find("\n12 key W down\n"), std::string::npos);
    EXPECT_NE(text.find("\n40 touch 0 began 640 360\n"), std::string::npos);
    EXPECT_NE(text.find("\n41 axis Horizontal 0.25\n"), std::string::npos);
    EXPECT_NE(text.find("\n55 pad axis TriggerRight 0.8\n"), std::string::npos);
    // Right goes down at frame 30 and the roll shows by 31. Only the frame and the kind are
    // matched, as the value depends on the roll speed.
    EXPECT_NE(text.find("\n31 accel "), std::string::npos) << "the tilt stand-in's readings are input too";

    // Live (injected) input during a replay is ignored.
    InputModule::Options rep;
    rep.replayPath = file.str();
    // No script this time, only the noise. If it got through, the release at frame 21 would stop
    // the car while the recording still has W held.
    RunResult replayed = run(rep, false, true);
    EXPECT_EQ(replayed.position, recorded.position);
    // Compared without tolerance: a number that lost precision in the file would build up through
    // the heading and show here.
    EXPECT_EQ(replayed.trace, recorded.trace);
    EXPECT_EQ(replayed.taps, recorded.taps);
    EXPECT_EQ(replayed.typed, "go fast");
}

TEST(RecordReplayTest, EveryEventSurvivesTheTextForm) {
    // Picked to strain the text form: floats with no short exact decimal, a tiny negative number,
    // an axis name with a space, and text holding a space, a backslash, a line break, a tab and a
    // non-ASCII letter.
    const std::vector<InputEvent> events = {
        InputEvent::keyEvent(Key::Num7, true),
        InputEvent::keyEvent(Key::F11, false),
        InputEvent::touchEvent(3, TouchPhase::Canceled, {0.1f, -1e-7f}),
        InputEvent::touchEvent(0, TouchPhase::Stationary, {1280.0f, 720.0f}),
        InputEvent::textEvent("a b\\c\nd\té"),
        InputEvent::axisEvent("Two Words", -0.3333333f),
        InputEvent::accelEvent({0.1f, -0.2f, -0.98f}),
        InputEvent::padConnectedEvent(false),
        InputEvent::padButtonEvent(engine::GamepadButton::DPadLeft, true),
        InputEvent::padAxisEvent(engine::GamepadAxis::LeftY, -1.0f),
        InputEvent::windowSizeEvent({1920.0f, 1080.0f}),
    };
    for (const InputEvent& e : events) {
        const std::string line = engine::formatInputEvent(77, e);
        // The file holds one event a line, so a raw line break in typed text would split the event
        // in two when read back.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        std::string error;
        auto parsed = engine::parseInputEvent(line, error);
        ASSERT_TRUE(parsed) << line << ": " << error;
        EXPECT_EQ(parsed->frame, 77u);
        EXPECT_EQ(parsed->event, e) << line;
    }
}

TEST(RecordReplayTest, TheRecordedWindowSizeIsReplayed) {
    TempFile file("tarmac-window");
    file.write("tarmac-input 1\n1 window 800 600\n3 window 1024 768\n4 window 0 768\n");
    // The capture has to exist before the module is set up, because the replay file is read and
    // its warnings logged before the first frame.
    engine::log::Capture logs;
    engine::Engine eng;
    InputModule::Options o;
    o.replayPath = file.str();
    InputModule module(o);
    eng.addModule(&module);
    EXPECT_TRUE(logs.contains(":4: bad window size", "input"));
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(Input::windowSize(), engine::Vec2(800, 600));
    EXPECT_TRUE(Input::windowResized());
    eng.frame(1.0f / 60.0f);
    // Frame 2 has no window event, so the resize flag lasts only for the frame that brought the
    // change.
    EXPECT_FALSE(Input::windowResized());
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(Input::windowSize(), engine::Vec2(1024, 768));
}

TEST(RecordReplayTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
    TempFile file("tarmac-bad");
    file.write(
        "tarmac-input 1\n"
        "5 key W down\n"                  // 2
        "banana\n"                        // 3
        "7 key Banana down\n"             // 4
        "0 key W up\n"                    // 5: frames start at 1
        "8 touch 0 began 1.0\n"           // 6: a value short
        "9 axis Horizontal nan\n"         // 7
        "# a comment\n"
        "\n"
        "10 key W up\r\n"                 // 10: written on another system
        "-3 key W down\n"                 // 11
        "12 pad axis TriggerRight 0.5 9\n"  // 12: a value too many
        "13 key W sideways\n"             // 13
        "\x01\xff\xfe garbage\n");        // 14
    engine::log::Capture logs;
    engine::Engine eng;
    InputModule::Options o;
    o.replayPath = file.str();
    InputModule module(o);
    eng.addModule(&module);
    for (int line : {3, 4, 5, 6, 7, 11, 12, 13, 14})
        EXPECT_TRUE(logs.contains(file.str() + ":" + std::to_string(line) + ":", "input")) << "line " << line;
    for (int line : {1, 2, 8, 9, 10}) EXPECT_FALSE(logs.contains(file.str() + ":" + std::to_string(line) + ":")) << line;
    EXPECT_EQ(module.replayEventCount(), 2u);

    std::vector<bool> held;
    for (int f = 1; f <= 11; ++f) {
        eng.frame(1.0f / 60.0f);
        held.push_back(Input::getKey(Key::W));
    }
    // Entry i is frame i + 1, so W is held from frame 5 to 9 and let go at 10. The bad lines in
    // between change nothing.
    EXPECT_EQ(held, (std::vector<bool>{false, false, false, false, true, true, true, true, true, false, false}));
    EXPECT_TRUE(module.replayFinished());
}

TEST(RecordReplayTest, UnreadableFilesNeverStopTheRun) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* warning;
        size_t events;
    };
    // An unknown format number discards the whole file, while a missing header only warns: its
    // first line is still read as an event, hence 2.
    const Case cases[] = {
        {"missing", nullptr, "cannot open the replay file", 0},
        {"newer format", "tarmac-input 99\n5 key W down\n", "unsupported recording format", 0},
        {"no header", "5 key W down\n6 key W up\n", ":1: missing the 'tarmac-input 1' header", 2},
        {"empty", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file("tarmac-unreadable");
        // Null leaves the file uncreated; an empty string creates an empty one.
        if (c.text) file.write(c.text);
        engine::log::Capture logs;
        engine::Engine eng;
        InputModule::Options o;
        o.replayPath = file.str();
        InputModule module(o);
        eng.addModule(&module);
        eng.runFrames(10);
        // Holds even with nothing to replay: a bad file does not turn the run back into a live
        // one.
        EXPECT_TRUE(module.replaying());
        EXPECT_EQ(module.replayEventCount(), c.events);
        // An empty warning means that the log is not checked for this case.
        if (*c.warning) {
            EXPECT_TRUE(logs.contains(c.warning, "input"));
        }
    }
}

TEST(RecordReplayTest, AnUnwritableRecordingIsReportedAndTheRunGoesOn) {
    engine::log::Capture logs;
    engine::Engine eng;
    InputModule::Options o;
    // The folder does not exist, so opening the file fails. The key press below shows that live
    // input still arrives.
    o.recordPath = "/nonexistent-dir/x/rec.txt";
    InputModule module(o);
    eng.addModule(&module);
    InputModule::injectKey(Key::W, true);
    eng.frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::getKey(Key::W));
    EXPECT_TRUE(logs.contains("cannot write the recording", "input"));
}
