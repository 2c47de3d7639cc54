// The menu scene as built for the game: labels and the stored level, time and sound
// restored on entry, the help overlay, and each panel's opening and back buttons keeping
// the main menu's button column and background in step.
#include <cmath>
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/InputModule.h"
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "menus/DisplayCar.h"
#include "menus/DriveMenu.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuAnimations.h"
#include "menus/OptionsMenu.h"
#include "engine/ui/InputField.h"
#include "menus/MenuFixture.h"
#include "scenes/MenuScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "scenes/CarTemplates.h"

namespace {

namespace names = scenes::menunames;

class MainMenuTest : public menustest::MenuTest {
protected:
    void startMenu() { start(scenes::buildMenu); }
    menus::MainMenu& mainMenu() { return *object(names::MainMenu).getComponent<menus::MainMenu>(); }
    bool on(const char* panelName) { return panel(panelName).isOn(); }
};

TEST_F(MainMenuTest, FreshInstallShowsLevelZeroThenStoresOne) {
    ASSERT_TRUE(state::runFirstStart(engine::prefs()));
    ASSERT_FALSE(store->hasKey(keys::Level));
    startMenu();
    menus::MainMenu& mm = mainMenu();
    EXPECT_EQ(mm.playerLevel->text, "0");
    EXPECT_EQ(store->getFloat(keys::Level), 1.0f);
    EXPECT_EQ(mm.playerXP->text, "100");
    EXPECT_EQ(mm.playerName->text, "Player");

    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(mm.playerLevel->text, "1");

    // Labels follow the store; the level one frame behind the experience.
    store->setFloat(keys::XP, 1500.0f);
    store->setString(keys::Name, "Ana");
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(mm.playerXP->text, "1.5K");
    EXPECT_EQ(mm.playerName->text, "Ana");
    EXPECT_EQ(mm.playerLevel->text, "1");
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(mm.playerLevel->text, "15");
}

// Whatever a save holds under "Name" and "Plate", the menu shows it within its field's
// length and on one line, and the options fields open with the same text.
TEST_F(MainMenuTest, StoredNamesAndPlatesShowOnOneLineWithinTheirFields) {
    struct Case {
        const char* name;
        std::string stored;
        std::string shownName;
        std::string shownPlate;
    };
    const Case cases[] = {
        {"AMillionCharacters", std::string(1000000, 'x'), std::string(16, 'x'), std::string(8, 'x')},
        {"LineBreaks", "Ana\nBelow\r\tX", "Ana Below  X", "Ana Belo"},
        {"ChineseAndEmoji", "\u9a7e\u9a76\u8005\U0001F697", "\u9a7e\u9a76\u8005\U0001F697",
         "\u9a7e\u9a76\u8005\U0001F697"},
        {"CutInsideACharacter", std::string(15, 'a') + "\u00e9\u00e9", std::string(15, 'a') + "\u00e9", "aaaaaaaa"},
    };
    ASSERT_TRUE(state::runFirstStart(engine::prefs()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->setString(keys::Name, c.stored);
        store->setString(keys::Plate, c.stored);
        startMenu();
        EXPECT_EQ(mainMenu().playerName->text, c.shownName);
        auto* options = scene().findComponent<menus::OptionsMenu>(true);
        ASSERT_NE(options, nullptr);
        options->start();
        EXPECT_EQ(options->nicknameInput->text(), c.shownName);
        EXPECT_EQ(options->plateInput->text(), c.shownPlate);
    }
}

TEST_F(MainMenuTest, EnteringRestoresTimeAndSoundAndSlidesTheButtonsIn) {
    engine::Time::setScale(0.0f);
    engine::Audio::setVolume(0.0f);
    startMenu();
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(engine::Audio::volume(), 1.0f);
    EXPECT_TRUE(on("MainMenuButtons"));
    EXPECT_TRUE(on("MainMenuBg"));
    for (const char* p : {names::DriveMenu, "GarageMenu", "OptionsMenu", "AboutMenu"}) EXPECT_FALSE(on(p)) << p;
}

TEST_F(MainMenuTest, DisplaysTheCurrentCar) {
    store->setInt(keys::Car, 3);
    startMenu();
    auto* display = object(names::DisplayCar).getComponent<menus::DisplayCar>();
    ASSERT_NE(display->shown(), nullptr);
    EXPECT_TRUE(display->shown()->isChildOf(&display->object())) << "it turns with the turntable";
    EXPECT_EQ(object("CarName").getComponent<engine::ui::Text>()->text, scenes::catalogueCar(3).name);
}

// A drag on the showroom, off the buttons, swings the camera round the car; a drag that
// starts on a button does not, and a finger left on a map's orbit area counts for nothing.
TEST_F(MainMenuTest, DraggingTheShowroomOrbitsTheCameraButNotFromAButton) {
    store->setInt(keys::Touch, 1);
    startMenu();
    EXPECT_EQ(store->getInt(keys::Touch), 0);
    engine::Object& pivot = object("Showroom Orbit");
    // Leftwards by 500 pixels: a drag that starts on a button ends off it (no click).
    const auto drag = [&](engine::Vec2 from) {
        engine::InputModule::injectTouch(1, engine::TouchPhase::Began, from);
        eng.frame(1.0f / 60.0f);
        for (int i = 1; i <= 20; ++i) {
            engine::InputModule::injectTouch(1, engine::TouchPhase::Moved, from - engine::Vec2(25.0f * float(i), 0.0f));
            eng.frame(1.0f / 60.0f);
        }
        engine::InputModule::injectTouch(1, engine::TouchPhase::Ended, from - engine::Vec2(500.0f, 0.0f));
        eng.runFor(0.1);
    };
    eng.runFor(1.0);  // the menu has slid in
    const float yaw0 = pivot.transform().eulerAngles().y;
    scene().system<engine::ui::UiSystem>().layout();
    drag(engine::ui::rectOf(object(names::DriveButton)).screenRect().center());
    EXPECT_FLOAT_EQ(pivot.transform().eulerAngles().y, yaw0) << "a drag off a button is no orbit";
    EXPECT_FALSE(on(names::DriveMenu));
    drag({1000.0f, 420.0f});
    float turned = pivot.transform().eulerAngles().y - yaw0;
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    EXPECT_GT(std::fabs(turned), 5.0f);
    EXPECT_EQ(store->getInt(keys::Touch), 0) << "let go";
}

TEST_F(MainMenuTest, HelpOverlayTogglesAndAnyPanelHidesIt) {
    startMenu();
    engine::Object& help = *mainMenu().instructions;
    EXPECT_FALSE(help.activeSelf());
    tap(names::HelpButton);
    EXPECT_TRUE(help.activeSelf());
    tap(names::HelpButton);
    EXPECT_FALSE(help.activeSelf());
    tap(names::HelpButton);
    tap(names::OptionsButton);
    EXPECT_FALSE(help.activeSelf());
}

TEST_F(MainMenuTest, EveryPanelsBackButtonRestoresTheMainMenu) {
    struct Case {
        const char* open;
        const char* panel;
        const char* back;
        bool hidesBackground;
    };
    const Case cases[] = {
        {names::DriveButton, names::DriveMenu, names::DriveBackButton, false},
        {names::GarageButton, "GarageMenu", "GarageMenuBack", true},
        {names::OptionsButton, "OptionsMenu", "OptionsMenuBack", true},
        {names::AboutButton, "AboutMenu", "AboutMenuBack", false},
    };
    startMenu();
    eng.runFor(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        tap(c.open);
        EXPECT_TRUE(on(c.panel));
        EXPECT_FALSE(on("MainMenuButtons"));
        EXPECT_EQ(on("MainMenuBg"), !c.hidesBackground);
        tap(c.back);
        EXPECT_FALSE(on(c.panel));
        EXPECT_TRUE(on("MainMenuButtons"));
        EXPECT_TRUE(on("MainMenuBg"));
    }
}

TEST_F(MainMenuTest, HiddenPanelsTakeNoTaps) {
    startMenu();
    eng.runFor(0.5);
    // The map selection's PLAY sits under the main menu while the panel is closed.
    tap(names::PlayButton, 1.2);
    EXPECT_EQ(eng.scenes().activeIndex(), 1);
    EXPECT_FALSE(object(names::DriveMenu).getComponent<menus::DriveMenu>()->launching());
}

// The switcher on its own: each operation flips its own panel and no other, and clicks.
class MainMenuAnimationsTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        start([this](engine::Scene& s) {
            engine::Object& o = s.createObject("Switcher");
            mm = &o.addComponent<menus::MainMenuAnimations>();
            for (int i = 0; i < 8; ++i) {
                engine::Object& p = s.createObject("Panel " + std::to_string(i), &o);
                panels[i] = &p.addComponent<engine::ui::PanelAnimator>();
            }
            mm->mainMenuButtons = panels[0];
            mm->mainMenuBg = panels[1];
            mm->aboutMenu = panels[2];
            mm->optionsMenu = panels[3];
            mm->garageMenu = panels[4];
            mm->customMenu = panels[5];
            mm->iapMenu = panels[6];
            mm->driveMenu = panels[7];
            mm->click = &o.addComponent<engine::AudioSource>();
            mm->click->setClip("click");
        });
    }
    // '1' for every panel that is on.
    std::string state() const {
        std::string s;
        for (auto* p : panels) s += p->isOn() ? '1' : '0';
        return s;
    }
    menus::MainMenuAnimations* mm = nullptr;
    engine::ui::PanelAnimator* panels[8] = {};
};

TEST_F(MainMenuAnimationsTest, EachOperationFlipsItsOwnPanel) {
    ASSERT_EQ(state(), "10000000") << "the button column slides in at start";
    struct Case {
        void (menus::MainMenuAnimations::*op)();
        const char* after;
        bool clicks;
    };
    using M = menus::MainMenuAnimations;
    const Case cases[] = {
        {&M::ButtonsMain, "00000000", false}, {&M::bgMain, "01000000", false},
        {&M::aboutAnim, "01100000", true},    {&M::optionsAnim, "01110000", true},
        {&M::customMenuAnim, "01110100", true}, {&M::iapOpen, "01110110", true},
        {&M::Drive, "01110111", true},
        // Opening the garage closes the customisation menu; so does leaving it.
        {&M::garageAnim, "01111011", true},   {&M::customMenuAnim, "01111111", true},
        {&M::garageAnim, "01110011", true},
    };
    for (const Case& c : cases) {
        engine::AudioMixer::clearStartedClips();
        (mm->*c.op)();
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(engine::AudioMixer::startedClips().size(), c.clicks ? 1u : 0u) << c.after;
    }
    // A missing panel leaves the operation idle.
    mm->aboutMenu.reset();
    mm->aboutAnim();
    EXPECT_EQ(state(), "01110011");
}

}  // namespace

namespace {

// The coins on the player card, and leaving the game from its own menu: the QUIT button or
// Escape on the main buttons asks first; NO or Escape again stays; YES ends the program.
TEST_F(MainMenuTest, ShowsTheCoinsAndAsksBeforeQuitting) {
    ASSERT_TRUE(state::runFirstStart(engine::prefs()));
    store->setFloat(keys::Coins, 123456.0f);
    startMenu();
    eng.runFor(0.5);
    menus::MainMenu& mm = mainMenu();
    EXPECT_EQ(mm.playerCoins->text, "123,456");

    tap(names::QuitButton);
    EXPECT_TRUE(on("QuitDialog"));
    tap(names::QuitNo);
    EXPECT_FALSE(on("QuitDialog"));
    EXPECT_FALSE(eng.quitRequested());

    auto escape = [&] {
        engine::InputModule::injectKey(engine::Key::Escape, true);
        eng.frame(1.0f / 60.0f);
        engine::InputModule::injectKey(engine::Key::Escape, false);
        eng.runFor(0.5);
    };
    escape();
    EXPECT_TRUE(on("QuitDialog")) << "Escape on the main buttons asks";
    escape();
    EXPECT_FALSE(on("QuitDialog")) << "and Escape again answers no";

    tap(names::OptionsButton);
    escape();
    EXPECT_FALSE(on("QuitDialog")) << "in a sub-menu Escape does not ask to quit";
    tap("OptionsMenuBack");

    tap(names::QuitButton);
    tap(names::QuitYes);
    EXPECT_TRUE(eng.quitRequested());
}

}  // namespace
