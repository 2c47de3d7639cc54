// Map selection: wrap-around at both ends, previews, names and ticks per entry, the random
// draw that never picks the race track, and the launch behind the loading overlay.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "menus/DriveMenu.h"
#include "menus/MenuFixture.h"

namespace {

using menus::DriveMenu;

// A bare panel: five previews, seven ticks, the challenge box and the loading overlay.
class DriveMenuTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        start([this](engine::Scene& s) {
            engine::Object& o = s.createObject("Drive");
            menu = &o.addComponent<DriveMenu>();
            for (int i = 0; i < 5; ++i) {
                engine::Object& p = s.createObject("Preview " + std::to_string(i), &o);
                p.setActive(i == 0);
                menu->maps.emplace_back(&p);
            }
            engine::Object& box = s.createObject("Challenges", &o);
            for (int i = 0; i < 7; ++i) menu->ticks.emplace_back(&s.createObject("Tick " + std::to_string(i), &box));
            menu->challanges = &box;
            menu->mapName = &s.createObject("Name", &o).addComponent<engine::ui::Text>();
            engine::Object& load = s.createObject("Loading");
            load.setActive(false);
            menu->loadMenu = &load;
            engine::Object& sounds = s.createObject("Sounds");
            menu->click = &sounds.addComponent<engine::AudioSource>();
            menu->click->setClip("click");
            menu->engine = &sounds.createChild("Engine").addComponent<engine::AudioSource>();
            menu->engine->setClip("engine");
        });
    }
    void TearDown() override {
        for (int i = 2; i <= 5; ++i) engine::SceneManager::unregisterScene(i);
    }

    std::string ticks() const {
        std::string s;
        for (auto& t : menu->ticks) s += t->activeSelf() ? '1' : '0';
        return s;
    }
    int shownPreview() const {
        int shown = -1;
        for (size_t i = 0; i < menu->maps.size(); ++i)
            if (menu->maps[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two previews shown";
                shown = int(i);
            }
        return shown;
    }
    // Stand-ins for the four maps that note which one was built.
    void registerMaps(int& built) {
        for (int i = 2; i <= 5; ++i)
            engine::SceneManager::registerScene(i, "map (test)", [&built, i](engine::Scene&) { built = i; });
    }

    DriveMenu* menu = nullptr;
};

TEST_F(DriveMenuTest, StepsWrapAroundThroughTheRandomEntry) {
    menu->prewMap();
    EXPECT_EQ(menu->mapNr, 4);
    EXPECT_EQ(menu->mapName->text, "MAP(RANDOM)");
    EXPECT_EQ(shownPreview(), 4);
    EXPECT_FALSE(menu->challanges->activeSelf()) << "the random entry has no challenge list";

    menu->nextMap();
    EXPECT_EQ(menu->mapNr, 0);
    EXPECT_EQ(menu->mapName->text, "MOUNTAIN CITY");
    EXPECT_EQ(shownPreview(), 0);
    EXPECT_TRUE(menu->challanges->activeSelf());

    // A full lap forward names every entry and comes back to the start.
    const char* names[] = {"HILL TOWN", "LOOP TOWN", "RACE TRACK", "MAP(RANDOM)", "MOUNTAIN CITY"};
    for (int i = 0; i < 5; ++i) {
        menu->nextMap();
        EXPECT_EQ(menu->mapNr, (i + 1) % 5);
        EXPECT_EQ(menu->mapName->text, names[i]);
        EXPECT_EQ(shownPreview(), (i + 1) % 5);
    }
    // An out-of-range selection steps back into the list rather than past it.
    menu->mapNr = 9;
    menu->nextMap();
    EXPECT_EQ(menu->mapNr, 0);
    menu->mapNr = -3;
    menu->prewMap();
    EXPECT_EQ(menu->mapNr, 4);
    EXPECT_GE(engine::AudioMixer::startedClips().size(), 1u);
}

TEST_F(DriveMenuTest, TicksFollowEachMapsChallenges) {
    struct Case {
        int entry;
        const char* ticks;
    };
    // Backwards from the random entry, so every map is reached from one that shows other ticks.
    menu->prewMap();
    for (Case c : {Case{3, "1000000"}, Case{2, "1011111"}, Case{1, "0011111"}, Case{0, "1111111"}}) {
        menu->prewMap();
        ASSERT_EQ(menu->mapNr, c.entry);
        EXPECT_EQ(ticks(), c.ticks) << "entry " << c.entry;
        EXPECT_TRUE(menu->challanges->activeSelf());
    }
    // The random entry leaves the ticks of the last map alone and hides the box.
    for (int i = 0; i < 3; ++i) menu->nextMap();
    ASSERT_EQ(ticks(), "1000000");
    menu->nextMap();
    EXPECT_EQ(ticks(), "1000000");
    EXPECT_FALSE(menu->challanges->activeSelf());
}

TEST_F(DriveMenuTest, RandomEntryNeverDrawsTheRaceTrackNorAMapTheBuildLacks) {
    // With only the first map built the draw is always that one.
    engine::SceneManager::registerScene(2, "map (test)", [](engine::Scene&) {});
    for (int i = 0; i < 200; ++i) EXPECT_EQ(menu->drawRandomMap(), 0);
    int built = -1;
    registerMaps(built);
    std::set<int> drawn;
    for (int i = 0; i < 2000; ++i) drawn.insert(menu->drawRandomMap());
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));

    // Extra previews must not let the draw reach the race track either.
    menu->maps.resize(8);
    for (int i = 0; i < 500; ++i) EXPECT_LE(menu->drawRandomMap(), 2);
}

TEST_F(DriveMenuTest, PlayingTheRandomEntryLoadsOneOfTheFirstThreeMaps) {
    std::set<int> loaded;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        int built = -1;
        registerMaps(built);
        SetUp();
        menu->mapNr = 4;
        menu->playMap();
        eng.runFor(1.05);
        ASSERT_GE(built, 2);
        EXPECT_NE(built, 5);
        EXPECT_EQ(eng.scenes().activeIndex(), built);
        loaded.insert(built);
    }
    EXPECT_EQ(loaded, (std::set<int>{2, 3, 4}));
}

TEST_F(DriveMenuTest, PlayShowsTheOverlayThenLoadsTheMapASecondLater) {
    int built = -1;
    registerMaps(built);
    engine::AudioMixer::clearStartedClips();
    menu->nextMap();
    engine::Object* overlay = menu->loadMenu.get();
    menu->playMap();
    menu->playMap();  // a second tap while loading changes nothing
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(engine::AudioMixer::isPlaying("engine"));
    EXPECT_EQ(menu->mapRandomNr, 0) << "a chosen map draws nothing";
    eng.runFor(0.95);
    EXPECT_EQ(eng.scenes().activeIndex(), 1) << "the menu keeps running under the overlay";
    eng.runFor(0.1);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(eng.scenes().activeIndex(), 3);
}

TEST_F(DriveMenuTest, MapMissingFromTheBuildKeepsTheMenuUsable) {
    engine::log::Capture logs;
    menu->nextMap();
    menu->nextMap();
    menu->playMap();  // scene 4 is not registered
    eng.runFor(1.1);
    EXPECT_EQ(eng.scenes().activeIndex(), 1);
    EXPECT_FALSE(menu->loadMenu->activeSelf());
    EXPECT_FALSE(menu->launching());
    EXPECT_TRUE(logs.contains("scene 4 did not load", "scene"));
}

}  // namespace
