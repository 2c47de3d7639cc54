// A player's first minute, headless: the intro hands over to the menu, DRIVE opens the
// map selection, PLAY brings up the loading overlay and the first map loads.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "menus/DriveMenu.h"
#include "menus/MenuFixture.h"
#include "scenes/BuildList.h"
#include "scenes/MapScene.h"
#include "scenes/MenuScene.h"

namespace {

namespace names = scenes::menunames;

class MenuFlowTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        scenes::registerBuildList();
        // The real first map when this build has it, otherwise a stand-in.
        if (!engine::SceneManager::inBuild(2)) {
            standIn = true;
            engine::SceneManager::registerScene(2, "map (test)", [](engine::Scene& s) { s.createObject("Map"); });
        }
    }
    void TearDown() override {
        if (standIn) engine::SceneManager::unregisterScene(2);
    }
    bool standIn = false;
};

TEST_F(MenuFlowTest, IntroMenuDriveAndTheFirstMap) {
    ASSERT_TRUE(eng.scenes().loadAsync(0));
    eng.runFor(3.4);
    ASSERT_EQ(eng.scenes().activeIndex(), 0);
    eng.runFor(0.6);
    ASSERT_EQ(eng.scenes().activeIndex(), 1);
    eng.runFor(0.5);

    tap(names::DriveButton);
    auto* drive = object(names::DriveMenu).getComponent<menus::DriveMenu>();
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(panel(names::DriveMenu).isOn());
    EXPECT_FALSE(panel("MainMenuButtons").isOn());
    EXPECT_EQ(drive->mapName->text, "MOUNTAIN CITY");

    // Round the list and back to the first map by the arrows.
    tap(names::PrevMapButton, 0.1);
    EXPECT_EQ(drive->mapName->text, "MAP(RANDOM)");
    tap(names::NextMapButton, 0.1);
    EXPECT_EQ(drive->mapName->text, "MOUNTAIN CITY");

    tap(names::PlayButton, 0.1);
    engine::Object& overlay = object(names::LoadingMenu);
    EXPECT_TRUE(overlay.activeInHierarchy());
    auto* tip = overlay.findChild("Tip")->getComponent<engine::ui::Text>();
    EXPECT_EQ(tip->text.rfind("Tips: ", 0), 0u) << tip->text;
    eng.runFor(0.8);
    EXPECT_EQ(eng.scenes().activeIndex(), 1) << "the menu runs on under the overlay for a second";
    // Frame by frame: a real map whose data is missing goes straight back to the menu, so
    // the switch itself is what counts here.
    bool reachedMap = false;
    for (int f = 0; f < 30 && !reachedMap; ++f) {
        eng.frame(1.0f / 60.0f);
        reachedMap = eng.scenes().activeIndex() == 2;
    }
    EXPECT_TRUE(reachedMap);
}

// PLAY on each map of the selection starts that map, built from its file: the player's car
// on it and no way back to the menu for a broken map.
TEST_F(MenuFlowTest, PlayStartsEveryMap) {
    for (const scenes::MapSceneEntry& m : scenes::MapScenes) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(eng.scenes().loadAsync(1));
        eng.runFor(0.5);
        ASSERT_EQ(eng.scenes().activeIndex(), 1);
        tap(names::DriveButton);
        auto* drive = object(names::DriveMenu).getComponent<menus::DriveMenu>();
        ASSERT_NE(drive, nullptr);
        for (int i = 0; i < 4 && drive->mapName->text != m.name; ++i) tap(names::NextMapButton, 0.1);
        ASSERT_EQ(drive->mapName->text, m.name);
        tap(names::PlayButton, 0.1);
        for (int f = 0; f < 240 && eng.scenes().activeIndex() != m.scene; ++f) eng.frame(1.0f / 60.0f);
        ASSERT_EQ(eng.scenes().activeIndex(), m.scene);
        eng.runFor(0.5);
        engine::Scene* map = eng.scenes().active();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(eng.scenes().activeIndex(), m.scene) << "the map stays up";
        EXPECT_NE(map->findWithTag("Player"), nullptr);
        EXPECT_EQ(map->find(scenes::mapnames::MapError), nullptr) << "the map built from its file";
    }
}

}  // namespace
