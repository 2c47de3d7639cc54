// The purchase manager of the real menu scene outlives scene loads: the same instance, still
// initialised, in the map and back in the menu, with no second one left behind.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PanelAnimator.h"
#include "scenes/BuildList.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/hud/RunHud.h"
#include "services/IAPManager.h"
#include "services/ServicesFixture.h"
#include "state/Keys.h"

namespace servicestest {
namespace {

// Checks that service objects keep working while scenes change around them. Each KeptServices test
// registers the build list, creates the providers, attaches them to the engine and only then loads
// a scene by index, so the scene starts with a store and advertisements in place. MapPanels skips
// the scene list and builds only the pause and run-end panels through begin(). All waits are
// counted in frames at 60 a second, so the timings in the tests are exact.
class KeptServices : public ServicesTest {
protected:
    void TearDown() override {
        // Scenes are registered through static calls, not on this test's engine, so they are taken
        // out here before a later test can meet them.
        for (int i = 0; i <= 5; ++i) engine::SceneManager::unregisterScene(i);
        ServicesTest::TearDown();
    }
    void load(int index) {
        ASSERT_TRUE(eng.scenes().loadAsync(index));
        // loadAsync only starts the load; half a second of frames lets it finish before the index
        // is checked.
        eng.runFrames(30);
        ASSERT_EQ(eng.scenes().activeIndex(), index);
    }
};

TEST_F(KeptServices, ThePurchaseManagerSurvivesASwitchToAMapAndBack) {
    scenes::registerBuildList();
    services_ = std::make_unique<services::LocalServices>(quickOptions());
    services_->attach(eng);
    load(1);
    services::IAPManager* first = services::IAPManager::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->dontDestroy);
    ASSERT_TRUE(first->IsInitialized());
    // Going to 2 tests being carried into another scene; coming back to 1 tests the menu bringing
    // its own manager while the kept one is still alive.
    for (int index : {2, 1}) {
        load(index);
        EXPECT_EQ(services::IAPManager::Instance(), first);
        EXPECT_EQ(scene().findComponents<services::IAPManager>(true).size(), 1u) << "the scene's own one removed itself";
        EXPECT_TRUE(first->IsInitialized()) << "not initialised again";
        // Being alive is not enough: the kept object must now belong to the scene that is active.
        EXPECT_EQ(&first->scene(), &scene());
    }
}

}  // namespace
}  // namespace servicestest

namespace servicestest {
namespace {

TEST_F(KeptServices, TheMenuCoinShopSellsThroughTheConfirmDialog) {
    scenes::registerBuildList();
    services_ = std::make_unique<services::LocalServices>(quickOptions());
    services_->attach(eng);
    load(1);
    const float coins = store->getFloat(keys::Coins);
    tap("ShopButton", 0.6);
    ASSERT_TRUE(visible("CoinShop"));
    tapObject(*object("Pack 100,000 COINS").findChild("Buy"), 0.05);
    ASSERT_TRUE(visible("Confirm Purchase"));
    tap("Confirm Buy", 0.05);
    EXPECT_EQ(store->getFloat(keys::Coins), coins + 100000.0f);
}

TEST_F(KeptServices, TheInterstitialOnTheWayToTheMenuPlaysOnOverTheSceneSwitch) {
    scenes::registerBuildList();
    services_ = std::make_unique<services::LocalServices>(quickOptions());
    services_->attach(eng);
    load(2);
    // Longer than the 0.5 s readyDelay in quickOptions, so an advertisement can be ready when the
    // button is pressed.
    wait(0.6);
    tap("Pause", 0.3);
    tap("Main Menu", 0.1);
    ASSERT_TRUE(svc().ads.playing());
    wait(4.6);  // the menu loads 4.5 s after the press; the card plays 5 s
    ASSERT_EQ(eng.scenes().activeIndex(), 1);
    EXPECT_TRUE(svc().ads.playing());
    EXPECT_TRUE(visible("Sponsor Card")) << "the menu's overlay shows the card still playing";
    // About 5.3 s after the press in all, past the card's 5 s.
    wait(0.6);
    EXPECT_FALSE(visible("Sponsor Card"));
}

// The map's pause menu and a run's end panel, as the map scene builds them.
class MapPanels : public ServicesTest {
protected:
    static constexpr int MapIndex = 97;
    void SetUp() override {
        begin([](engine::Scene& s) {
            const scenes::hud::PauseHud pause = scenes::hud::buildPauseHud(s);
            // Takes the pause menu built just before it, and switches the end panel on as if a run
            // had finished.
            scenes::hud::buildRunHud(s, *pause.menu, "Run", "RUN", "RESULT").end->setBool("on", true);
        });
        scene().buildIndex = MapIndex;  // not in the build: its reloads stay here
        wait(0.6);
    }
    void pressInPause(const char* button) {
        tap("Pause", 0.3);
        tap(button, 0.1);
    }
};

TEST_F(MapPanels, RetryAndExitShowTheInterstitialUnlessAdvertisementsWereBoughtOff) {
    pressInPause("Retry");
    EXPECT_TRUE(svc().ads.playing());
    EXPECT_EQ(svc().ads.playingPlacement(), "video");
    EXPECT_TRUE(visible("Sponsor Card"));
    // Outlasts the card, so the second press cannot mistake the first advertisement for a new one.
    wait(8.0);
    EXPECT_FALSE(svc().ads.playing());

    store->setInt(keys::ADS, 1);
    wait(1.0);
    pressInPause("Main Menu");
    EXPECT_FALSE(svc().ads.playing()) << "no advertisements after noads";
}

TEST_F(MapPanels, TheRunEndBonusPaysOnceForAWatchedVideo) {
    const float coins = store->getFloat(keys::Coins);
    ASSERT_EQ(object("Run Reward").findChild("Text")->getComponent<engine::ui::Text>()->text, "GET 1,000");
    tap("Run Reward", 0.1);
    EXPECT_EQ(svc().ads.playingPlacement(), "rewardedVideo");
    wait(5.5);
    // The exact sum also catches a double payment, which would give 2,000.
    EXPECT_EQ(store->getFloat(keys::Coins), coins + 1000.0f);
    EXPECT_FALSE(visible("Run Reward")) << "offered once per run";
}

}  // namespace
}  // namespace servicestest
