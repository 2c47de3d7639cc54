// The intro: quality from the stored choice after 2.5 s, the menu scene after 1 s more, and
// the title card fading in and out around them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Quality.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/IntroScene.h"
#include "scenes/BuildList.h"
#include "state/Keys.h"
#include "support/TestStore.h"

using engine::platform::Quality;

TEST(IntroScene, ChoiceToQualityLevel) {
    struct Case {
        int choice, level;
    };
    // The stored choice is not itself a level: 0 gives 2, 1 gives 3 and 2 gives 0. Any other value
    // tested gives -1, meaning no level to apply.
    for (Case c : {Case{0, 2}, Case{1, 3}, Case{2, 0}, Case{3, -1}, Case{-1, -1}})
        EXPECT_EQ(menus::IntroScene::qualityForChoice(c.choice), c.level) << c.choice;
}

TEST(IntroScene, AppliesQualityThenLoadsMenuOnTime) {
    struct Case {
        int resolution;
        int expectedLevel;
    };
    // Choice 7 is unknown, so the level must stay at the 5 set below.
    for (Case c : {Case{2, 0}, Case{1, 3}, Case{7, 5}}) {
        SCOPED_TRACE(c.resolution);
        test_support::TestStore store("intro");
        store->setInt(keys::Start, 1);  // not a first run
        store->setInt(keys::Resolution, c.resolution);
        // No choice maps to level 5, so any level the intro applies shows up as a change.
        Quality::setLevel(5);
        bool menuBuilt = false;
        engine::SceneManager::registerScene(1, "menu (test)", [&](engine::Scene&) { menuBuilt = true; });
        {
            // The inner scope destroys the engine before the menu scene is unregistered.
            engine::Engine eng;
            auto s = std::make_unique<engine::Scene>("intro", 0);
            scenes::buildIntro(*s);
            eng.scenes().setActive(std::move(s));
            eng.runFor(2.45);
            EXPECT_EQ(Quality::level(), 5) << "nothing happens before 2.5 s";
            // Brings the clock to 2.55 s, just past the quality step. The next two runs reach 3.45
            // s and 3.55 s, either side of the load at 3.5 s.
            eng.runFor(0.1);
            EXPECT_EQ(Quality::level(), c.expectedLevel);
            eng.runFor(0.9);
            EXPECT_EQ(eng.scenes().activeIndex(), 0);
            eng.runFor(0.1);
            EXPECT_TRUE(menuBuilt);
            EXPECT_EQ(eng.scenes().activeIndex(), 1);
        }
        // Scene registrations outlast the engine, and this one's builder refers to the local
        // menuBuilt, so it must go before the loop pass ends.
        engine::SceneManager::unregisterScene(1);
    }
}

TEST(IntroScene, KeepsTheLevelTheRunWasStartedAt) {
    test_support::TestStore store("intro");
    store->setInt(keys::Start, 1);
    store->setInt(keys::Resolution, 2);  // FASTEST stored
    // A level given for the run wins over the stored choice, which would otherwise bring the level
    // to 0.
    Quality::setRunLevel(4);             // --quality 4
    engine::SceneManager::registerScene(1, "menu (test)", [](engine::Scene&) {});
    {
        engine::Engine eng;
        auto s = std::make_unique<engine::Scene>("intro", 0);
        scenes::buildIntro(*s);
        eng.scenes().setActive(std::move(s));
        // Ends past the quality step at 2.5 s but before the menu loads at 3.5 s.
        eng.runFor(3.0);
        EXPECT_EQ(Quality::level(), 4);
    }
    engine::SceneManager::unregisterScene(1);
    // The run level is shared by the whole process. Without this reset it would still hold in
    // later tests and override their stored choices; -1 means none was given.
    Quality::setRunLevel(-1);
    EXPECT_FALSE(Quality::runLevelGiven());
}

TEST(IntroScene, TitleFadesInThenOutBeforeTheMenu) {
    test_support::TestStore store("intro-title");
    engine::SceneManager::registerScene(1, "menu (test)", [](engine::Scene&) {});
    {
        engine::Engine eng;
        auto s = std::make_unique<engine::Scene>("intro", 0);
        scenes::buildIntro(*s);
        eng.scenes().setActive(std::move(s));
        auto* card = eng.scenes().active()->find("TitleCard");
        // ASSERT, because the card is dereferenced on the next line.
        ASSERT_NE(card, nullptr);
        auto* group = card->getComponent<engine::ui::CanvasGroup>();
        // Times count from the start of the intro, and equal bounds ask for an exact alpha. The
        // last step stops at 3.48 s, because the menu replaces the intro at 3.5 s and the group
        // pointer would not outlive its scene.
        struct Step {
            double until;
            float minAlpha, maxAlpha;
        };
        double t = 0.0;
        for (Step st : {Step{0.1, 0.0f, 0.0f}, Step{1.2, 1.0f, 1.0f}, Step{2.9, 1.0f, 1.0f}, Step{3.15, 0.4f, 0.6f},
                        Step{3.48, 0.0f, 0.05f}}) {
            // runFor takes a duration, so the time already run is subtracted: the step to 2.9 s
            // after 1.2 s runs for 1.7 s.
            eng.runFor(st.until - t);
            t = st.until;
            EXPECT_GE(group->alpha, st.minAlpha) << "at " << t;
            EXPECT_LE(group->alpha, st.maxAlpha) << "at " << t;
        }
    }
    engine::SceneManager::unregisterScene(1);
}
