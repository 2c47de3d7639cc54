// The map's pause menu on a registered test map: freezing and resuming, the map camera
// over the car and its zoom, the coin shop, the paid rescue, retry, leaving a challenge and
// the way back to the menu, pressed through the panel's buttons.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "menus/MenuFixture.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/hud/PauseHud.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"

namespace menustest {
namespace {

using menus::PauseMenuREAL;

class PauseMenuTest : public MenuTest {
protected:
    static constexpr int MapIndex = 96, MenuIndex = 1;
    static inline int mapBuilds = 0, menuBuilds = 0;

    void SetUp() override {
        mapBuilds = menuBuilds = 0;
        engine::SceneManager::registerScene(MapIndex, "pause test map", [](engine::Scene& s) {
            ++mapBuilds;
            engine::Object& car = s.createObject("Car");
            car.tag = "Player";
            car.transform().localPosition = {120.0f, 8.0f, -40.0f};
            scenes::hud::buildPauseHud(s);
        });
        engine::SceneManager::registerScene(MenuIndex, "pause test menu", [](engine::Scene&) { ++menuBuilds; });
        ASSERT_TRUE(eng.scenes().loadAsync(MapIndex));
        eng.runFrames(3);
        ASSERT_EQ(eng.scenes().activeIndex(), MapIndex);
    }
    void TearDown() override {
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
        engine::SceneManager::unregisterScene(MapIndex);
        engine::SceneManager::unregisterScene(MenuIndex);
    }

    PauseMenuREAL& menu() { return *scene().findComponent<PauseMenuREAL>(); }
    engine::Camera& mapCamera() { return *object("Pause Map Camera").getComponent<engine::Camera>(); }
    // A button of the pause panel (or the coin shop), pressed as a finger would; then the
    // panels get `settle` seconds (of real time while paused) to finish moving.
    void press(const std::string& name, double settle = 0.4) { tap(name, settle); }
    void frames(int n) { eng.runFrames(n); }
};

TEST_F(PauseMenuTest, OpeningFreezesTheGameAndShowsTheMapOverTheCar) {
    EXPECT_EQ(store->getInt(keys::Drive), 1) << "the map starts in D";
    press("Pause");
    PauseMenuREAL& m = menu();
    EXPECT_TRUE(m.isPause);
    EXPECT_EQ(engine::Time::scale(), 0.0f);
    EXPECT_EQ(engine::Audio::volume(), 0.0f);
    EXPECT_TRUE(m.pauseMenu->isOn());
    const engine::Vec3 at = mapCamera().transform().position();
    EXPECT_NEAR(at.x, 120.0f, 1e-3f);
    EXPECT_NEAR(at.y, 8.0f + menus::MapCameraHeight, 1e-3f);
    EXPECT_NEAR(at.z, -40.0f, 1e-3f);
    EXPECT_EQ(mapCamera().orthographicSize, 450.0f);

    // The zoom alternates the two sizes and leaves any other alone.
    for (float want : {1000.0f, 450.0f, 1000.0f}) {
        press("Zoom");
        EXPECT_EQ(mapCamera().orthographicSize, want);
    }
    mapCamera().orthographicSize = 700.0f;
    press("Zoom");
    EXPECT_EQ(mapCamera().orthographicSize, 700.0f);

    press("Resume");
    EXPECT_FALSE(m.isPause);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(engine::Audio::volume(), 1.0f);
    EXPECT_FALSE(m.pauseMenu->isOn());
    press("Pause");  // opened again: back to the close view
    EXPECT_EQ(mapCamera().orthographicSize, 450.0f);
}

TEST_F(PauseMenuTest, ShowsProgressAndEscapeTogglesIt) {
    store->setFloat(keys::Coins, 1234567.0f);
    store->setFloat(keys::XP, 100.0f);
    engine::InputModule::injectKey(engine::Key::Escape, true);
    frames(1);
    engine::InputModule::injectKey(engine::Key::Escape, false);
    frames(2);
    PauseMenuREAL& m = menu();
    ASSERT_TRUE(m.isPause);
    EXPECT_EQ(m.coinsText->text, "1,234,567");
    EXPECT_EQ(m.xpText->text, "100");
    EXPECT_EQ(m.levelText->text, "1");
    store->setFloat(keys::Coins, 50.0f);  // refreshed every frame while paused
    frames(1);
    EXPECT_EQ(m.coinsText->text, "50");
    engine::InputModule::injectKey(engine::Key::Escape, true);
    frames(1);
    engine::InputModule::injectKey(engine::Key::Escape, false);
    frames(1);
    EXPECT_FALSE(m.isPause);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
}

TEST_F(PauseMenuTest, ThePadsStartButtonAndARemappedKeyToggleItToo) {
    engine::InputModule::injectGamepadConnected(true);
    engine::InputModule::injectGamepadButton(engine::GamepadButton::Start, true);
    frames(1);
    engine::InputModule::injectGamepadButton(engine::GamepadButton::Start, false);
    frames(2);
    ASSERT_TRUE(menu().isPause);
    state::ControlBindings::bindKey(state::Action::Pause, engine::Key::P);
    engine::InputModule::injectKey(engine::Key::Escape, true);
    frames(1);
    engine::InputModule::injectKey(engine::Key::Escape, false);
    frames(1);
    EXPECT_TRUE(menu().isPause) << "Escape is no longer the pause key";
    engine::InputModule::injectKey(engine::Key::P, true);
    frames(1);
    engine::InputModule::injectKey(engine::Key::P, false);
    frames(1);
    EXPECT_FALSE(menu().isPause);
}

TEST_F(PauseMenuTest, ClosingThePauseMenuClosesTheCoinShopToo) {
    press("Pause");
    press("Shop");
    PauseMenuREAL& m = menu();
    EXPECT_TRUE(m.iapAnim->isOn());
    m.openPause(false);
    EXPECT_FALSE(m.iapAnim->isOn());
    EXPECT_FALSE(m.pauseMenu->isOn());
}

struct RescueCase {
    float coins;
    bool rescued;
};

class PauseRescue : public PauseMenuTest, public ::testing::WithParamInterface<RescueCase> {};

// Exactly the price pays; a coin short opens the shop and charges nothing. A second rescue
// while the overlay waits never pays twice.
TEST_P(PauseRescue, PaysOnceAndRestartsTheSameChallengeWithAFullTank) {
    const RescueCase c = GetParam();
    store->setFloat(keys::Coins, c.coins);
    store->setInt(keys::ChallengeType, 3);
    press("Pause");
    press("Rescue", 0.0);
    PauseMenuREAL& m = menu();
    m.SOS();
    if (!c.rescued) {
        EXPECT_EQ(store->getFloat(keys::Coins), c.coins);
        EXPECT_EQ(store->getInt(keys::SOS), 0);
        EXPECT_FALSE(m.loading());
        EXPECT_FALSE(m.iapAnim->isOn()) << "each rescue without the coins flips the shop";
        press("Rescue");
        EXPECT_TRUE(m.iapAnim->isOn());
        return;
    }
    EXPECT_EQ(store->getFloat(keys::Coins), c.coins - menus::RescuePrice);
    EXPECT_EQ(store->getInt(keys::SOS), 1);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_TRUE(m.loadMenu->activeSelf());
    frames(170);  // 2.83 s of the 3 s overlay
    EXPECT_EQ(mapBuilds, 1);
    frames(20);
    EXPECT_EQ(mapBuilds, 2);
    EXPECT_EQ(eng.scenes().activeIndex(), MapIndex);
    EXPECT_EQ(store->getInt(keys::ChallengeType), 3) << "the same challenge starts again";
}

INSTANTIATE_TEST_SUITE_P(Coins, PauseRescue,
                         ::testing::Values(RescueCase{2500.0f, true}, RescueCase{2499.0f, false},
                                           RescueCase{9000.0f, true}));

TEST_F(PauseMenuTest, RetryKeepsTheChallengeAndFreeDriveDropsIt) {
    store->setInt(keys::ChallengeType, 5);
    frames(1);
    press("Pause");
    press("Retry", 0.0);
    frames(190);
    ASSERT_EQ(mapBuilds, 2);
    EXPECT_EQ(store->getInt(keys::ChallengeType), 5);

    // Back in the challenge the panel offers free driving again: it reloads without it.
    press("Pause");
    ASSERT_TRUE(menu().leaveChallengeBtn->activeSelf());
    press("Leave Challenge", 0.0);
    EXPECT_FALSE(store->hasKey(keys::ChallengeType));
    frames(190);
    EXPECT_EQ(mapBuilds, 3);
    EXPECT_FALSE(menu().leaveChallengeBtn->activeSelf()) << "free driving has no challenge to leave";
}

TEST_F(PauseMenuTest, MainMenuForgetsTheChallengeAndLoadsTheMenuAfterTheOverlay) {
    store->setInt(keys::ChallengeType, 2);
    press("Pause");
    press("Main Menu", 0.0);
    menu().goToMenu();  // a second tap while the overlay waits
    EXPECT_FALSE(store->hasKey(keys::ChallengeType));
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    frames(260);  // 4.33 s
    EXPECT_EQ(menuBuilds, 0);
    frames(20);
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_EQ(eng.scenes().activeIndex(), MenuIndex);
}

}  // namespace
}  // namespace menustest
