// The save banner: up with the reason while the store cannot save, gone once it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "menus/MenuFixture.h"
#include "scenes/SaveBannerCanvas.h"

namespace {

namespace fs = std::filesystem;

// Takes the banner through a full cycle for two kinds of save failure: hidden on a working store,
// shown with the matching message after a failed flush, hidden again once a flush succeeds. Each
// case breaks the store and returns its own repair, so the loop stays the same for both. The cases
// share the one store behind engine::prefs(), so it is reopened and the banner rebuilt before
// each.
class SaveBannerTest : public menustest::MenuTest {
protected:
    engine::Object& strip() { return *object(scenes::SaveBannerCanvas).findChild("Strip"); }
    bool shown() { return strip().activeInHierarchy(); }
    std::string text() { return strip().findChild("Text")->getComponent<engine::ui::Text>()->text; }
};

TEST_F(SaveBannerTest, ShowsWhySavingFailsUntilItWorksAgain) {
    struct Case {
        const char* name;
        const char* message;
        // Breaks saving on the open store; returns what mends it.
        std::function<std::function<void()>(const fs::path& dir)> breakSaving;
    };
    const Case cases[] = {
        {"FolderBlockedByAFile", "Progress is not being saved: the data folder cannot be created",
         [](const fs::path& dir) {
             const fs::path data = dir / "blocked";
             engine::prefs().close();
             // The temporary stream closes at the end of this statement, so the file already
             // occupies the folder's path when open() runs.
             std::ofstream(data) << "not a folder";
             engine::prefs().open(data);
             // Captures the path by value, because the local is gone by the time the repair is
             // called.
             return std::function<void()>([data] { fs::remove(data); });
         }},
        {"DiskFull", "Progress is not being saved: the disk is full",
         [](const fs::path&) {
             engine::prefs().setPageLimit(1);
             // 2000 values of 200 characters make 400,000 bytes, enough to outgrow the limit set
             // above.
             for (int i = 0; i < 2000; ++i) engine::prefs().setString("Big" + std::to_string(i), std::string(200, 'x'));
             return std::function<void()>([] { engine::prefs().setPageLimit(0); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reopen();
        start(scenes::buildSaveBanner);
        EXPECT_FALSE(shown()) << "nothing to say while saving works";

        const auto mend = c.breakSaving(store.dir());
        engine::prefs().setFloat("Coins", 1.0f);
        engine::prefs().flush();
        eng.runFor(0.1);
        EXPECT_TRUE(shown());
        EXPECT_EQ(text(), c.message);

        mend();
        EXPECT_TRUE(engine::prefs().flush());
        eng.runFor(0.1);
        EXPECT_FALSE(shown());
    }
}

}  // namespace
