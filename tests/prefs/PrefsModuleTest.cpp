// The store in the frame loop: saved within a second of real time and at every scene switch.
#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsModule.h"

TEST(PrefsModule, FlushesWithinASecondAndAtSceneSwitch) {
    prefs_test::TempDir dir;
    engine::Prefs store;
    ASSERT_TRUE(store.open(dir.path()));
    auto file = store.path();
    engine::SceneManager::registerScene(80, "next", [](engine::Scene& s) { s.createObject("x"); });
    {
        engine::Engine eng;
        engine::PrefsModule module(store);
        eng.addModule(&module);
        eng.scenes().setActive(std::make_unique<engine::Scene>("first", 79));
        eng.runFrames(1);
        store.setInt("Laps", 3);
        eng.runFrames(30);  // half a second: not yet on disk
        EXPECT_EQ(prefs_test::readDisk(file).count("Laps"), 0u);
        eng.runFrames(35);  // past the second
        EXPECT_EQ(prefs_test::readDisk(file)["Laps"], "int 3");

        store.setInt("Laps", 4);
        eng.scenes().loadAsync(80);
        eng.runFrames(1);  // switch at the end of this frame, a few ms after the last flush
        ASSERT_EQ(eng.scenes().activeIndex(), 80);
        EXPECT_EQ(prefs_test::readDisk(file)["Laps"], "int 4");

        store.setInt("Laps", 5);
    }  // shutdown flushes
    EXPECT_EQ(prefs_test::readDisk(file)["Laps"], "int 5");
    engine::SceneManager::unregisterScene(80);
}
