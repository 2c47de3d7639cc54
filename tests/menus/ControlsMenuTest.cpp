// The options' CONTROLS page pressed through its rows as a player would: a row and then a
// key or pad input rebinds it, a clash swaps the two, a second press of the row cancels,
// RESET restores every default; and a key bound there drives the car after a restart.
#include <gtest/gtest.h>

#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "menus/ControlsMenu.h"
#include "menus/MenuFixture.h"
#include "scenes/CarTemplates.h"
#include "scenes/MenuScene.h"
#include "scenes/hud/ControlsHud.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"
#include "state/Starter.h"

namespace {

namespace names = scenes::menunames;
using engine::InputModule;
using engine::Key;
using state::Action;
using Bindings = state::ControlBindings;

class ControlsMenuTest : public menustest::MenuTest {
protected:
    void SetUp() override { ASSERT_TRUE(state::runFirstStart(engine::prefs())); }

    void openControls() {
        start(scenes::buildMenu);
        eng.runFor(0.5);
        tap(names::OptionsButton);
        tap("OptionsMenuControls");
        ASSERT_TRUE(panel("ControlsMenu").isOn());
    }
    menus::ControlsMenu& page() { return *object("ControlsMenu").getComponent<menus::ControlsMenu>(); }
    std::string keyShown(Action a) { return page().rows[size_t(a)].key->text; }
    std::string padShown(Action a) { return page().rows[size_t(a)].pad->text; }
    void row(Action a) { tap(std::string("Bind ") + Bindings::actionLabel(a), 0.1); }
    void press(Key k) {
        InputModule::injectKey(k, true);
        eng.runFor(0.05);
        InputModule::injectKey(k, false);
        eng.runFor(0.05);
    }
    void press(engine::GamepadButton b) {
        InputModule::injectGamepadButton(b, true);
        eng.runFor(0.05);
        InputModule::injectGamepadButton(b, false);
        eng.runFor(0.05);
    }
};

TEST_F(ControlsMenuTest, ARowThenAKeyOrButtonRebindsAndAClashSwaps) {
    openControls();
    EXPECT_EQ(keyShown(Action::Throttle), "W");
    EXPECT_EQ(padShown(Action::Throttle), "RT");
    EXPECT_EQ(keyShown(Action::Pause), "ESC");

    row(Action::Throttle);
    EXPECT_EQ(page().listening(), int(Action::Throttle));
    EXPECT_EQ(keyShown(Action::Throttle), "...");
    press(Key::T);
    EXPECT_EQ(page().listening(), -1);
    EXPECT_EQ(keyShown(Action::Throttle), "T");
    EXPECT_EQ(store->getString(keys::bindKey(int(Action::Throttle))), "T");

    // The brake takes T; the throttle gets the brake's S.
    row(Action::Brake);
    press(Key::T);
    EXPECT_EQ(keyShown(Action::Brake), "T");
    EXPECT_EQ(keyShown(Action::Throttle), "S");
    EXPECT_EQ(Bindings::key(Action::Throttle), Key::S);

    // Pad: the horn takes Y from sport, which gets the horn's B.
    InputModule::injectGamepadConnected(true);
    row(Action::Horn);
    press(engine::GamepadButton::Y);
    EXPECT_EQ(padShown(Action::Horn), "Y");
    EXPECT_EQ(padShown(Action::Sport), "B");
    // A trigger goes to a pedal; the other pedal takes the old one.
    row(Action::Throttle);
    InputModule::injectGamepadAxis(engine::GamepadAxis::TriggerLeft, 1.0f);
    eng.runFor(0.05);
    InputModule::injectGamepadAxis(engine::GamepadAxis::TriggerLeft, 0.0f);
    eng.runFor(0.05);
    EXPECT_EQ(padShown(Action::Throttle), "LT");
    EXPECT_EQ(padShown(Action::Brake), "RT");

    // A second press of the row stops listening; nothing changes.
    row(Action::Camera);
    row(Action::Camera);
    EXPECT_EQ(page().listening(), -1);
    press(Key::K);
    EXPECT_EQ(keyShown(Action::Camera), "C");

    tap("ControlsMenuReset", 0.1);
    for (int i = 0; i < state::ActionCount; ++i) {
        SCOPED_TRACE(Bindings::actionLabel(Action(i)));
        EXPECT_EQ(Bindings::key(Action(i)), Bindings::defaultKey(Action(i)));
        EXPECT_EQ(Bindings::pad(Action(i)), Bindings::defaultPad(Action(i)));
        EXPECT_FALSE(store->hasKey(keys::bindKey(i)));
        EXPECT_EQ(keyShown(Action(i)), Bindings::keyLabel(Bindings::defaultKey(Action(i))));
    }
    tap("ControlsMenuBack");
    EXPECT_FALSE(panel("ControlsMenu").isOn());
}

// The main menu's help lists the player's own keys and the pad's button names.
TEST_F(ControlsMenuTest, TheHelpShowsTheBoundKeysAndPadButtons) {
    openControls();
    row(Action::Handbrake);
    press(Key::B);
    start(scenes::buildMenu);  // the menu again, as after a map
    eng.runFor(0.5);
    tap(names::HelpButton);
    const auto shown = [&](const std::string& name) {
        return object(name).getComponent<engine::ui::Text>()->text;
    };
    EXPECT_EQ(shown("Key THROTTLE"), "W / S");
    EXPECT_EQ(shown("Pad THROTTLE"), "RT / LT");
    EXPECT_EQ(shown("Pad STEER LEFT"), "LEFT STICK");
    EXPECT_EQ(shown("Pad DRIVE (D)"), "D-PAD UP / D-PAD DOWN");
    EXPECT_EQ(shown("Key HANDBRAKE"), "B");
    EXPECT_EQ(shown("Pad HANDBRAKE"), "A");
}

TEST_F(ControlsMenuTest, ABadStoredBindingFallsBackToTheDefault) {
    store->setString(keys::bindKey(int(Action::Throttle)), "NoSuchKey");
    store->setString(keys::bindPad(int(Action::Drive)), "TriggerLeft");  // an analog input on a press action
    store->setString(keys::bindPad(int(Action::Sport)), "None");
    EXPECT_EQ(Bindings::key(Action::Throttle), Key::W);
    EXPECT_EQ(Bindings::pad(Action::Drive), Bindings::defaultPad(Action::Drive));
    EXPECT_EQ(Bindings::pad(Action::Sport), int(state::PadInput::None));
    EXPECT_EQ(Bindings::padLabel(Bindings::pad(Action::Sport)), "-");
}

TEST_F(ControlsMenuTest, AReboundKeyDrivesAfterARestart) {
    openControls();
    row(Action::Throttle);
    press(Key::T);
    ASSERT_EQ(keyShown(Action::Throttle), "T");
    store.reopen();  // the game stops and starts again

    start([](engine::Scene& scene) {
        engine::Object& ground = scene.createObject("Ground");
        ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
        ground.addComponent<engine::BoxCollider>().size = {400.0f, 1.0f, 400.0f};
        scenes::carTemplate(0)(scene, {0.0f, 0.3f, 0.0f}, engine::Quat(1, 0, 0, 0));
        scenes::hud::buildControlsHud(scene);
    }, 2);
    store->setInt(keys::Fuel, 1);
    eng.runFor(1.0);
    InputModule::injectKey(Key::W, true);
    eng.runFor(2.0);
    EXPECT_LT(store->getFloat(keys::CarSpeed) * 3.6f, 1.0f) << "W is no longer the throttle";
    InputModule::injectKey(Key::W, false);
    InputModule::injectKey(Key::T, true);
    eng.runFor(3.0);
    EXPECT_GT(store->getFloat(keys::CarSpeed) * 3.6f, 15.0f) << "T drives";
}

}  // namespace
