// Horn, headlight switch and high beam through their buttons.
#include "controls/ControlsFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "vehicle/MiscControls.h"

namespace controlstest {
namespace {

// Presses the horn and light buttons of a HUD that has no car, and checks the store keys, the
// switch icon and the horn's audio source. Clicks go through the canvas, except in the test
// without icons, which calls the light switch directly.
class MiscControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        buildHud();
        startScene();
    }
};

TEST_F(MiscControlsTest, HeadlightSwitchCyclesOffDrlLowBeamOff) {
    vehicle::MiscControls& misc = *hud.misc;
    // The icons are indexed by mode below, so a list of another length must stop the test first.
    ASSERT_EQ(misc.lightSymbol.size(), 3u);
    EXPECT_EQ(misc.lightNo, 0);
    EXPECT_EQ(misc.headlights->image, misc.lightSymbol[0]) << "switch and lights agree at start: off";

    struct Step {
        int lightNo, drl, lowBeam;
    };
    // The third step returns to off, and the fourth shows that the cycle starts again at mode 1.
    for (const Step s : {Step{1, 1, 0}, Step{2, 0, 1}, Step{0, 0, 0}, Step{1, 1, 0}}) {
        click(*hud.lights);
        EXPECT_EQ(misc.lightNo, s.lightNo);
        EXPECT_EQ(misc.headlights->image, misc.lightSymbol[size_t(s.lightNo)]);
        EXPECT_EQ(store().getInt(keys::DRL), s.drl) << "mode " << s.lightNo;
        EXPECT_EQ(store().getInt(keys::LowBeam), s.lowBeam) << "mode " << s.lightNo;
    }
}

TEST_F(MiscControlsTest, HornAndHighBeamLastWhileHeld) {
    engine::AudioSource& horn = *hud.misc->hornAudio;
    down(*hud.horn);
    // A second finger holds the high beam, so both buttons stay down together.
    down(*hud.highBeam, 1);
    // No frame has run since the presses, so the canvas must act on them at once.
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_EQ(store().getInt(keys::HighBeam), 1);
    frames(30);
    EXPECT_TRUE(horn.isPlaying()) << "the horn loops while held";
    up(*hud.horn);
    up(*hud.highBeam, 1);
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_EQ(store().getInt(keys::HighBeam), 0);
}

TEST_F(MiscControlsTest, SwitchWithoutIconsStillCyclesThreeModes) {
    vehicle::MiscControls& misc = *hud.misc;
    misc.lightSymbol.clear();
    // The capture has to exist before the first switch, or the warning checked at the end could be
    // missed.
    engine::log::Capture log;
    for (int expected : {1, 2, 0}) {
        misc.Lights();
        EXPECT_EQ(misc.lightNo, expected);
    }
    EXPECT_TRUE(log.contains("no icons", "controls"));
}

}  // namespace
}  // namespace controlstest
