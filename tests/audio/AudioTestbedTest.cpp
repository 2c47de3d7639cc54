// The audio testbed played as a person would: taps on its buttons start and stop sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "testbeds/Testbeds.h"

using engine::AudioMixer;
using engine::InputModule;
using engine::TouchPhase;

namespace {

// Builds the registered "audio" testbed scene on an engine with the input and audio modules,
// drives it with injected touches and reads the outcome back through the mixer's static queries.
// Buttons are looked up by object name and touched at the centre of their laid-out rectangle, so a
// tap passes through layout, input and the button before a sound is checked. An injected touch
// needs engine frames to run before its effect can be read, which is why the touch helpers step
// the engine themselves.
class AudioTestbedTest : public ::testing::Test {
protected:
    AudioTestbedTest() : input({}), audio({}) {
        eng.addModule(&input);
        eng.addModule(&audio);
        testbeds::registerTestbeds();
        const engine::Testbed::Builder* build = engine::Testbed::find("audio");
        EXPECT_TRUE(build);
        auto scene = std::make_unique<engine::Scene>("testbed audio");
        // A fatal gtest assertion cannot be used in a constructor, so the check above lets the run
        // go on and this guard keeps a null builder from being called.
        if (build) (*build)(*scene);
        eng.scenes().setActive(std::move(scene));
        eng.runFrames(2);
    }
    // The centre of a button in window pixels (the default window is the 1280x720 reference).
    engine::Vec2 centreOf(const char* name) {
        engine::Object* o = eng.scene()->find(name);
        EXPECT_TRUE(o) << name;
        if (!o) return {};
        // The rectangle is read right after this, so the layout must be current or the touch could
        // miss the button.
        eng.scene()->system<engine::ui::UiSystem>().layout();
        return engine::ui::rectOf(*o).screenRect().center();
    }
    void press(const char* name) {
        InputModule::injectTouch(0, TouchPhase::Began, centreOf(name));
        eng.runFrames(2);
    }
    void release(const char* name) {
        InputModule::injectTouch(0, TouchPhase::Ended, centreOf(name));
        eng.runFrames(2);
    }
    void tap(const char* name) {
        press(name);
        release(name);
    }

    engine::Engine eng;
    InputModule input;
    engine::AudioModule audio;
};

}  // namespace

TEST_F(AudioTestbedTest, EveryButtonPlaysItsClip) {
    for (const char* clip : {"beep", "click", "cash", "spray", "gear", "handbrake", "whoosh", "pop", "starter", "bump",
                             "crunch", "thump"}) {
        SCOPED_TRACE(clip);
        AudioMixer::clearStartedClips();
        tap((std::string("Play_") + clip).c_str());
        // The list was cleared before the tap, so equality also proves that press plus release
        // started the clip once, not twice.
        EXPECT_EQ(AudioMixer::startedClips(), std::vector<std::string>{clip});
    }
    for (const char* loop : {"engine", "brakeSqueal", "skid", "roadRumble", "wind", "birds", "townHum"}) {
        SCOPED_TRACE(loop);
        const std::string button = std::string("Play_") + loop;
        tap(button.c_str());
        eng.runFor(2.0);  // longer than the clip: it loops
        EXPECT_TRUE(AudioMixer::isPlaying(loop));
        tap(button.c_str());
        EXPECT_FALSE(AudioMixer::isPlaying(loop));
    }
    // The horn sounds only while held, so press and release are checked apart; a tap would hide
    // the difference from the toggling loops above.
    press("Play_horn");
    EXPECT_TRUE(AudioMixer::isPlaying("horn"));
    eng.runFor(1.5);
    EXPECT_TRUE(AudioMixer::isPlaying("horn"));
    release("Play_horn");
    EXPECT_FALSE(AudioMixer::isPlaying("horn"));
}

TEST_F(AudioTestbedTest, TheVolumeSliderSetsTheGlobalVolume) {
    tap("Play_engine");
    eng.runFor(0.2);
    EXPECT_GT(AudioMixer::level(), 0.05f);
    engine::Object* slider = eng.scene()->find("Volume");
    ASSERT_TRUE(slider);
    eng.scene()->system<engine::ui::UiSystem>().layout();
    const auto r = engine::ui::rectOf(*slider).screenRect();
    // One pixel inside the left edge keeps the touch on the slider while asking for nearly its
    // lowest value.
    InputModule::injectTouch(0, TouchPhase::Began, {r.x + 1.0f, r.center().y});
    InputModule::injectTouch(0, TouchPhase::Ended, {r.x + 1.0f, r.center().y});
    eng.runFrames(3);
    EXPECT_LT(engine::Audio::volume(), 0.05f);
    EXPECT_LT(AudioMixer::level(), 0.01f);
    EXPECT_TRUE(AudioMixer::isPlaying("engine")) << "muted, not stopped";
}
