// Reward buttons and the pause menu's interstitials on the desktop's advertisement provider:
// what a finished, skipped or failed video pays, which button pays, the sponsor card and its
// skip button, and the no-advertisements purchase.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiFactory.h"
#include "menus/PauseMenuREAL.h"
#include "services/Ad_Manager.h"
#include "services/ServicesFixture.h"
#include "state/Keys.h"

namespace servicestest {
namespace {

using engine::platform::LocalAdProvider;
using services::Ad_Manager;

// Not in the build list: the pause menu's loads stay in this scene.
constexpr int AdSceneIndex = 90;

// Two reward buttons and a pause menu in one scene. Payments are measured against the balance at
// the start, so the tests don't depend on what the save held.
class AdReward : public ServicesTest {
protected:
    void SetUp() override { begin(); }
    // Hides the base class's begin, which is why that one is called by its full name. The options
    // are a parameter so that a derived fixture can build the same scene with another provider
    // mode.
    void begin(services::LocalServices::Options o = quickOptions()) {
        ServicesTest::begin(
            [](engine::Scene& s) {
                auto& canvas = engine::ui::createCanvas(s, "Rewards");
                // A run's end bonus (closes after its video) and a shop offer drawn from 100 to 100.
                scenes::addRewardButton(canvas.object(), "Reward A", {engine::Vec2(0.25f), engine::Vec2(0.0f), engine::Vec2(260, 60)},
                                        scenes::RunEndReward);
                scenes::addRewardButton(canvas.object(), "Reward B", {engine::Vec2(0.75f), engine::Vec2(0.0f), engine::Vec2(260, 60)},
                                        {0, true, 100, 101, false});
                s.createObject("Pause").addComponent<menus::PauseMenuREAL>();
            },
            o);
        scene().buildIndex = AdSceneIndex;
        // The baseline for earned(), taken before any test taps a button.
        coins0 = store->getFloat(keys::Coins);
    }
    Ad_Manager& button(const char* name) {
        return *object(name).getComponent<Ad_Manager>();
    }
    menus::PauseMenuREAL& pause() { return *scene().findComponent<menus::PauseMenuREAL>(); }
    std::string label(const char* name) { return object(std::string(name)).findChild("Text")->getComponent<engine::ui::Text>()->text; }
    float earned() { return store->getFloat(keys::Coins) - coins0; }

    float coins0 = 0.0f;
};

TEST_F(AdReward, AVideoWatchedToTheEndPaysOnlyTheButtonPressedAndOnlyOnce) {
    EXPECT_EQ(label("Reward A"), "GET 1,000");
    EXPECT_EQ(label("Reward B"), "GET 100") << "a draw from 100 up to 101 is always 100";

    tap("Reward A", 0.0);
    EXPECT_FALSE(svc().ads.playing()) << "not ready yet: nothing plays";
    // A video takes time to become ready, which is why the tap above played nothing. The other
    // tests open with the same wait for that reason.
    wait(0.6);
    tap("Reward A", 0.0);
    wait(0.1);
    // Fatal, because the checks that follow mean nothing unless a video is on.
    ASSERT_TRUE(svc().ads.playing());
    EXPECT_TRUE(visible("Sponsor Card"));
    EXPECT_FALSE(visible("Skip")) << "no skip in the first two seconds";
    EXPECT_EQ(earned(), 0.0f);
    tap("Reward B", 0.0);
    EXPECT_FALSE(button("Reward B").waitingForVideo()) << "the card covers the screen: nothing under it takes a tap";

    // With the 0.1 s above this makes 5.2 s since the tap, enough for the video to finish.
    wait(5.1);
    EXPECT_FALSE(svc().ads.playing());
    EXPECT_FALSE(visible("Sponsor Card"));
    EXPECT_EQ(earned(), 1000.0f) << "the pressed button pays, the other one does not";
    EXPECT_FALSE(visible("Reward A")) << "a run's bonus closes after its video";
    EXPECT_TRUE(visible("Reward B"));

    // The next video, from the other button, pays that button only.
    wait(0.6);
    tap("Reward B", 0.0);
    wait(5.3);
    EXPECT_EQ(earned(), 1100.0f);
    // Longer than a whole video, so a second payment arriving late would show up here.
    wait(6.0);
    EXPECT_EQ(earned(), 1100.0f) << "paid once";
}

TEST_F(AdReward, ASkippedVideoPaysNothingAndClosesAButtonThatClosesAfterItsVideo) {
    wait(0.6);
    tap("Reward A", 0.0);
    wait(1.0);
    // Goes straight to the provider, since no Skip button is up yet: the two-second limit has to
    // hold there as well as on the card.
    svc().ads.skip();
    EXPECT_TRUE(svc().ads.playing()) << "too early to skip";
    // 1.0 and 1.1 s make 2.1 s, just past the limit.
    wait(1.1);
    ASSERT_TRUE(visible("Skip"));
    tap("Skip", 0.1);
    EXPECT_FALSE(svc().ads.playing());
    EXPECT_EQ(earned(), 0.0f);
    // Closing depends on the video having been shown, not on being paid. When a video never shows,
    // as in AdFailure, the same button stays open.
    EXPECT_FALSE(visible("Reward A"));
}

TEST_F(AdReward, AnInterstitialOnRetryOrExitPaysNoRewardButton) {
    wait(0.6);
    // Starts a video while no reward button is waiting for one, so its end must not be credited to
    // either.
    pause().retryScene(true);
    wait(0.1);
    ASSERT_TRUE(svc().ads.playing());
    EXPECT_EQ(svc().ads.playingPlacement(), "video");
    wait(5.2);
    EXPECT_EQ(earned(), 0.0f);
    EXPECT_TRUE(visible("Reward A")) << "nobody's video: no button closes";
}

TEST_F(AdReward, AfterNoAdsRetryAndExitShowNothingButRewardButtonsStillPay) {
    // The purchase is read from the save, and both ways into an interstitial, retryScene and
    // showAd, are tried against it.
    store->setInt(keys::ADS, 1);
    wait(0.6);
    pause().retryScene(true);
    wait(0.1);
    EXPECT_FALSE(svc().ads.playing());
    pause().showAd();
    wait(0.1);
    EXPECT_FALSE(svc().ads.playing());
    tap("Reward B", 0.0);
    wait(5.3);
    // Only Reward B was pressed, so 100 and not 1,100.
    EXPECT_EQ(earned(), 100.0f);
}

TEST_F(AdReward, AButtonSwitchedOffOrDestroyedDuringItsVideoIsNeverCalledBack) {
    wait(0.6);
    tap("Reward B", 0.0);
    object("Reward B").setActive(false);
    // Covers a whole video, so a callback to the inactive button would have had its chance to pay.
    wait(5.3);
    EXPECT_EQ(earned(), 0.0f);
    object("Reward A");  // still there
    wait(0.6);
    tap("Reward A", 0.0);
    // Harsher than switching off: a callback now would reach a component whose object has been
    // destroyed.
    object("Reward A").destroy();
    wait(5.3);
    EXPECT_EQ(earned(), 0.0f);
    EXPECT_FALSE(svc().ads.playing());
}

// Repeats the scene with a provider that fails to deliver a video. The test parameter is the
// failure mode, and this SetUp replaces the parent's so that the scene is built once, with that
// mode already in its options.
class AdFailure : public AdReward, public ::testing::WithParamInterface<LocalAdProvider::Mode> {
protected:
    void SetUp() override {
        auto o = quickOptions();
        o.ads.mode = GetParam();
        begin(o);
    }
};

TEST_P(AdFailure, PaysNothingAndLeavesThePanelOpen) {
    wait(0.6);
    tap("Reward A", 0.0);
    // A working provider would have finished and paid within 5.3 s, so nothing earned by now means
    // nothing is coming.
    wait(6.0);
    EXPECT_EQ(earned(), 0.0f);
    EXPECT_TRUE(visible("Reward A"));
    EXPECT_FALSE(svc().ads.playing());
}

INSTANTIATE_TEST_SUITE_P(Modes, AdFailure,
                         ::testing::Values(LocalAdProvider::Mode::NeverReady, LocalAdProvider::Mode::FailShow));

}  // namespace
}  // namespace servicestest
