// Photo mode from the pause menu and the menu's gallery, headless: which controls show in
// each mode, the file a picture is saved to, and browsing saved pictures.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/ScreenCapture.h"
#include "menus/MenuFixture.h"
#include "menus/PauseMenuREAL.h"
#include "menus/ScreenshotGallery.h"
#include "scenes/MenuScene.h"
#include "scenes/hud/PauseHud.h"
#include "state/Starter.h"

namespace {

using menus::PauseMenuREAL;

// Points the data folder at the test store's directory, then drives photo mode on the pause HUD
// and the gallery in the menu scene against it. The photo tests tap controls by name, let time
// run, and check which objects can be found, the time scale and the paths handed over by the
// screen capture. The gallery test writes small pictures with known red values and tells them
// apart by that byte. Data folder, captured paths, time scale and volume outlive a single test, so
// set-up and tear-down reset them.
class PhotoTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        // Must be read before the override on the next line, or TearDown would put the test
        // directory back instead of the earlier folder.
        previousFolder = engine::platform::dataFolder();
        engine::platform::setDataFolder(store.dir());
        (void)engine::ScreenCapture::take();
    }
    void TearDown() override {
        // A test may end with the game still paused at scale 0, which would freeze the next one.
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
        (void)engine::ScreenCapture::take();
        engine::platform::setDataFolder(previousFolder);
    }
    std::filesystem::path previousFolder;
    // Visibility is judged by lookup: a control counts as hidden when find() returns nothing for
    // its name.
    bool shown(const char* name) { return scene().find(name) != nullptr; }
    // A 4x2 picture of one colour in the data folder.
    void picture(const std::string& name, uint8_t red) {
        // 4 x 2 pixels of four bytes make 32 bytes, all 255. The loop then overwrites each pixel's
        // first byte, so a red of 10 gives 10, 255, 255, 255.
        std::vector<uint8_t> px(4 * 2 * 4, 255);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = red;
        ASSERT_TRUE(engine::ScreenCapture::savePng((store.dir() / name).string(), 4, 2, px));
    }
};

TEST_F(PhotoTest, NamesCarryTheCaptureTime) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 4 is May and prints as 05. The expected
    // name puts the day first and pads the 7 minutes to 07.
    t.tm_year = 2021 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 24;
    t.tm_hour = 18;
    t.tm_min = 7;
    t.tm_sec = 59;
    EXPECT_EQ(PauseMenuREAL::screenshotName(t), "MotrizenScreenshot24-05-2021-18-07-59.png");
}

TEST_F(PhotoTest, PhotoModeHidesEverythingButItsControlsWhileThePictureIsTaken) {
    start([](engine::Scene& s) { scenes::hud::buildPauseHud(s); });
    tap("Pause");
    tap("Photo", 0.0);
    PauseMenuREAL& m = *scene().findComponent<PauseMenuREAL>();
    EXPECT_FALSE(shown("Pause"));
    EXPECT_FALSE(m.pauseMenu->isOn());
    EXPECT_TRUE(shown("Shutter"));
    EXPECT_EQ(engine::Time::scale(), 0.0f);

    tap("Shutter", 0.0);
    EXPECT_FALSE(shown("Shutter")) << "the controls leave the picture";
    eng.runFor(0.3);
    EXPECT_FALSE(engine::ScreenCapture::pending());
    eng.runFor(0.3);  // real time: the frozen game does not hold it up
    // SetUp emptied the list, so a single entry means one press of the shutter saved one picture.
    const std::vector<std::string> taken = engine::ScreenCapture::take();
    ASSERT_EQ(taken.size(), 1u);
    const std::filesystem::path path(taken.front());
    EXPECT_EQ(path.parent_path(), store.dir());
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the name depends on the clock.
    EXPECT_EQ(path.filename().string().rfind("MotrizenScreenshot", 0), 0u);
    EXPECT_EQ(path.extension(), ".png");
    // 0.3 + 0.3 + 1.1 makes 1.7 s since the shutter was pressed, by which time the controls must
    // have returned.
    eng.runFor(1.1);
    EXPECT_TRUE(shown("Shutter")) << "back after the picture";

    tap("Photo Back", 0.5);
    EXPECT_TRUE(shown("Pause"));
    EXPECT_TRUE(m.pauseMenu->isOn());
    EXPECT_FALSE(shown("Shutter"));
    EXPECT_EQ(engine::Time::scale(), 0.0f) << "back in the open pause menu";
}

struct LeaveCase {
    bool escape;      // Escape on the keyboard instead of the BACK button
    bool midShutter;  // left while the shutter waits to fire
    const char* name;
};

class PhotoLeave : public PhotoTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Press and release each get a frame of their own, so a later call counts as a new key press
    // rather than a held key.
    void escape() {
        engine::InputModule::injectKey(engine::Key::Escape, true);
        eng.runFrames(1);
        engine::InputModule::injectKey(engine::Key::Escape, false);
        eng.runFrames(1);
    }
};

// Escape backs out of photo mode to the open pause menu, as BACK does; a picture not yet
// taken is dropped rather than taken with the pause menu on it. The next Escape resumes.
TEST_P(PhotoLeave, BackToThePauseMenuWithNothingOfPhotoModeLeft) {
    const LeaveCase c = GetParam();
    start([](engine::Scene& s) { scenes::hud::buildPauseHud(s); });
    tap("Pause");
    tap("Photo", 0.0);
    PauseMenuREAL& m = *scene().findComponent<PauseMenuREAL>();
    ASSERT_TRUE(shown("Shutter"));
    // Only 0.1 s is allowed after the press, so the picture is still waiting when photo mode is
    // left.
    if (c.midShutter) tap("Shutter", 0.1);

    if (c.escape) escape();
    else tap("Photo Back", 0.0);
    EXPECT_TRUE(shown("Pause")) << "the II button is back";
    EXPECT_TRUE(m.pauseMenu->isOn());
    EXPECT_TRUE(m.isPause);
    EXPECT_EQ(engine::Time::scale(), 0.0f) << "still paused";
    eng.runFor(2.0);  // longer than the shutter's whole sequence
    EXPECT_FALSE(shown("Shutter"));
    EXPECT_FALSE(shown("Photo Back"));
    EXPECT_TRUE(m.pauseMenu->isOn());
    EXPECT_TRUE(engine::ScreenCapture::take().empty()) << "no picture of the pause menu";

    escape();
    EXPECT_FALSE(m.isPause);
    EXPECT_FALSE(m.pauseMenu->isOn());
    EXPECT_TRUE(shown("Pause"));
    EXPECT_FALSE(shown("Shutter"));
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(engine::Audio::volume(), 1.0f);
}

// The name field becomes the suffix of the test's name, so it must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Ways, PhotoLeave,
                         ::testing::Values(LeaveCase{true, false, "Escape"}, LeaveCase{true, true, "EscapeMidShutter"},
                                           LeaveCase{false, false, "Back"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

TEST_F(PhotoTest, TheGalleryWrapsRoundItsPicturesAndSaysWhenThereAreNone) {
    ASSERT_TRUE(state::runFirstStart(engine::prefs()));
    start(scenes::buildMenu);
    auto* g = scene().findComponent<menus::ScreenshotGallery>();
    EXPECT_TRUE(g->files.empty());
    // With no files, neither step may move the index or load an image; wrapping by a count of zero
    // would divide by zero.
    g->NextPicture();
    g->PreviousPicture();
    EXPECT_EQ(g->whichScreenShotIsShown, 0);
    EXPECT_FALSE(g->screenShow->image);
    eng.runFor(0.5);
    tap("PhotosButton");
    EXPECT_TRUE(shown("Gallery"));
    EXPECT_TRUE(shown("Empty"));
    tap("GalleryBack");
    EXPECT_FALSE(shown("Gallery"));

    picture("a.png", 10);
    picture("b.png", 20);
    picture("c.png", 30);
    start(scenes::buildMenu);
    // The rebuilt menu has its own gallery, so the pointer is fetched again; the old one belongs
    // to the replaced scene.
    g = scene().findComponent<menus::ScreenshotGallery>();
    ASSERT_EQ(g->files.size(), 3u);
    ASSERT_TRUE(g->screenShow->image);
    EXPECT_EQ(g->screenShow->image->width, 4);
    const engine::ui::Color tint = g->screenShow->color;
    EXPECT_TRUE(tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && tint.a == 1.0f)
        << "the photo shows in the colours it was saved with, not tinted by the empty frame's";
    auto redShown = [&] { return g->screenShow->image->rgba[0]; };
    // Recorded rather than assumed to be 10, so the checks hold whichever file the gallery lists
    // first.
    const uint8_t first = redShown();
    g->PreviousPicture();
    EXPECT_EQ(g->whichScreenShotIsShown, 2) << "previous from the first is the last";
    g->NextPicture();
    EXPECT_EQ(g->whichScreenShotIsShown, 0) << "next from the last is the first";
    EXPECT_EQ(redShown(), first);

    // Index 0 is on show, so the next step goes to this deleted file, and the failed load must
    // leave the old image in place.
    std::filesystem::remove(g->files[1]);
    g->NextPicture();
    EXPECT_EQ(redShown(), first) << "a vanished file keeps the picture shown";
}

}  // namespace
