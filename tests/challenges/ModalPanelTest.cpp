// A zone's menu on MOUNTAIN CITY as a player meets it: it sits over the whole driving HUD,
// takes every touch until it closes, hides the zone's prompt, and the loading screen of a
// challenge start covers everything, the pause button included.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "challenges/ChallengesManager.h"
#include "challenges/MapTriggerPoints.h"
#include "dashboard/InCarSpeed.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Text.h"
#include "menus/LoadingMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scenes/MapScene.h"
#include "support/HeadlessGame.h"
#include "state/Keys.h"

namespace {

// Puts the player's car into a challenge zone of the built map and waits until the zone opens its
// menu by itself. One test then raycasts at the middle of each live HUD control, first with the
// menu open and again after closing it through the manager; the other compares the sort orders of
// the canvases without starting a challenge. The seat view test stands apart with a game of its
// own: it steps through the views with C and compares the digits shown with the speed in the
// store.
class ZoneMenuOnTheMap : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here skips the test body too, so the null scene and manager are not used.
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        game.store->setInt(keys::TrafficDensity, 0);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        // The scene is filled before it is made active. Ownership passes on with the move, so from
        // here on it is reached through the reference that setActive returns.
        scene = &game.eng.scenes().setActive(std::move(s));
        game.eng.runFrames(3);
        cm = scene->findComponent<challenges::ChallengesManager>(true);
        ASSERT_NE(cm, nullptr);
        // Into the first challenge zone, and stop there.
        engine::Object* zone = scene->find("ChallengePoint");
        ASSERT_NE(zone, nullptr);
        // The car is set down 0.6 above the zone's origin and given no speed, as the menu is meant
        // to open for a car that stops.
        scene->findWithTag("Player")->getComponent<engine::RigidBody>()->setPosition(zone->transform().position() +
                                                                                      engine::Vec3(0.0f, 0.6f, 0.0f));
        // Waits at most 300 frames and leaves the loop on the first one with the menu open; the
        // assertion after it tells a timeout from success.
        for (int i = 0; i < 60 * 5 && !cm->challengeMenu->isOn(); ++i) game.eng.runFrames(1);
        ASSERT_TRUE(cm->challengeMenu->isOn()) << "stopping in the zone opens its menu";
        game.eng.runFor(0.5);  // the panel has come in
    }
    // Whether `g` is `root` or lies under it.
    static bool under(const engine::ui::Graphic* g, const engine::Object* root) {
        // A null graphic counts as lying under nothing, so a touch that hits nothing fails the
        // checks below instead of crashing them.
        return g && (&g->object() == root || g->object().isChildOf(root));
    }

    test_support::HeadlessGame game{"zonemenu"};
    // Both pointers lead into the game declared above, which outlives them.
    engine::Scene* scene = nullptr;
    challenges::ChallengesManager* cm = nullptr;
};

TEST_F(ZoneMenuOnTheMap, TakesEveryTouchOfTheHudAndHidesThePrompt) {
    engine::ui::UiSystem& ui = scene->system<engine::ui::UiSystem>();
    // The rectangles read below come from the layout, so it is brought up to date first.
    ui.layout();
    engine::Object* controls = scene->find("Controls HUD");
    ASSERT_NE(controls, nullptr);
    engine::Object* menu = &cm->challengeMenu->object();
    engine::Object* backdrop = scene->find("Challenge Menu Backdrop");
    ASSERT_NE(backdrop, nullptr);
    int checked = 0;
    for (auto* g : scene->findComponents<engine::ui::Graphic>(false)) {
        // Only controls that could take a touch right now are tried. A hidden one has nothing to
        // block and would only blur the count.
        if (!g->raycastTarget || !under(g, controls) || !g->object().activeInHierarchy()) continue;
        const engine::Vec2 at = engine::ui::rectOf(g->object()).screenRect().center();
        const engine::ui::Graphic* hit = ui.raycast(at);
        // The backdrop is as good as the menu itself: it catches the touches on controls that the
        // panel does not reach.
        EXPECT_TRUE(under(hit, menu) || under(hit, backdrop))
            << g->object().name << " answers a touch while the menu is open";
        ++checked;
    }
    // Without this the loop would also pass when it found no controls at all.
    EXPECT_GT(checked, 5) << "the pedals, the wheel, the selector and the buttons";
    auto* trigger = scene->find("ChallengePoint")->getComponent<challenges::MapTriggerPoints>();
    ASSERT_NE(trigger, nullptr);
    engine::Object* prompt = trigger->triggerTxt.get();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->activeSelf()) << "the prompt would sit over the menu's title";

    // Closed, the HUD answers again.
    cm->openChallengeMenu();
    // The manager's open call works as a toggle: made while the menu is up, it closes it. The half
    // second lets the panel leave before the HUD is tried.
    game.eng.runFor(0.5);
    ui.layout();
    engine::Object* gas = nullptr;
    // The last match wins; whichever live control it is will do for the check.
    for (auto* g : scene->findComponents<engine::ui::Graphic>(false))
        if (g->raycastTarget && under(g, controls) && g->object().activeInHierarchy()) gas = &g->object();
    ASSERT_NE(gas, nullptr);
    // A hit on another control lying over this one passes as well, since only the HUD as a whole
    // has to answer.
    EXPECT_TRUE(under(ui.raycast(engine::ui::rectOf(*gas).screenRect().center()), controls));
}

TEST_F(ZoneMenuOnTheMap, TheChallengeStartLoadsBehindAScreenOverTheWholeHud) {
    engine::Object* loading = cm->loadMenu.get();
    ASSERT_NE(loading, nullptr);
    auto* canvas = loading->getComponentInParent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The comparison is strict, so a canvas with an equal order fails too. The loading screen's
    // own canvas therefore has to be among those passed over.
    for (auto* other : scene->findComponents<engine::ui::Canvas>(true))
        // The sponsor card and the store's dialogs play over a loading screen.
        if (!other->object().getComponentInChildren<menus::LoadingMenu>(true) && other->object().name != "Service Overlay")
            EXPECT_LT(other->sortOrder, canvas->sortOrder) << other->object().name << " would show over it";
    EXPECT_FALSE(loading->activeSelf());
}

// From the driver's seat the wheel hides the dials: the speed shows in large digits there,
// and only there.
TEST(SeatView, ShowsTheSpeedInDigitsOnlyFromTheDriversSeat) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::HeadlessGame game{"seatspeed"};
    game.store->setInt(keys::TrafficDensity, 0);
    auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
    engine::Scene& scene = game.eng.scenes().setActive(std::move(s));
    game.eng.runFrames(3);
    auto* readout = scene.findComponent<dashboard::InCarSpeed>(true);
    ASSERT_NE(readout, nullptr);
    engine::ui::Text* label = readout->label.get();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->object().activeSelf()) << "the chase view shows the dials";

    // Each call changes the key and runs one frame, so the game sees down and up on separate
    // frames; a full press takes two calls.
    auto press = [&](engine::Key k, bool down) {
        engine::InputModule::injectKey(k, down);
        game.eng.runFrames(1);
    };
    bool seen = false;
    // At most four presses of C, stopping at the first that brings up the driver's seat, so the
    // view is still showing afterwards.
    for (int view = 0; view < 4 && !seen; ++view) {
        press(engine::Key::C, true);
        press(engine::Key::C, false);
        seen = readout->seatViewShowing();
    }
    ASSERT_TRUE(seen) << "one of the views is the driver's seat";
    press(engine::Key::W, true);
    game.eng.runFor(3.0);
    press(engine::Key::W, false);
    EXPECT_TRUE(label->object().activeInHierarchy());
    // The store holds metres per second: 10 there is 36 km/h.
    const float kmh = game.store->getFloat(keys::CarSpeed) * 3.6f;
    // At a standstill a readout stuck at 0 would match, so the car has to be clearly moving.
    ASSERT_GT(kmh, 10.0f);
    // stoi reads the leading digits and stops at the first other character, so "47 KM/H" gives 47.
    // A label that does not begin with a number throws and fails the test.
    const int shown = std::stoi(label->text);
    EXPECT_NEAR(shown, kmh, 2.0f);
    EXPECT_NE(label->text.find("KM/H"), std::string::npos);

    // One more press moves on from the driver's seat to the next view.
    press(engine::Key::C, true);
    press(engine::Key::C, false);
    EXPECT_FALSE(label->object().activeSelf()) << "gone with the seat view";
}

}  // namespace
