// The save banner: up with the reason while the store cannot save, gone once it can.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "menus/MenuFixture.h"
#include "scenes/SaveBannerCanvas.h"

namespace {

namespace fs = std::filesystem;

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
             std::ofstream(data) << "not a folder";
             engine::prefs().open(data);
             return std::function<void()>([data] { fs::remove(data); });
         }},
        {"DiskFull", "Progress is not being saved: the disk is full",
         [](const fs::path&) {
             engine::prefs().setPageLimit(1);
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

// Opening a save whose journal lost committed changes (another writer killed, the journal
// then cut short) is told for a few seconds, then the banner goes.
TEST_F(SaveBannerTest, LostChangesAreToldForAFewSeconds) {
    store.reopen();
    engine::prefs().setFloat("Coins", 100.0f);
    engine::prefs().close();
    const fs::path file = store.dir() / "tarmac.db";
    if (fork() == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; UPDATE prefs SET fval = 200 WHERE key = 'Coins'", nullptr,
                     nullptr, nullptr);
        raise(SIGKILL);
    }
    int status = 0;
    wait(&status);
    fs::resize_file(fs::path(file.string() + "-wal"), 32);
    engine::prefs().open(store.dir());
    start(scenes::buildSaveBanner);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text().rfind("Some recent progress was lost: ", 0), 0u) << text();
    eng.runFor(5.0);
    EXPECT_TRUE(shown()) << "long enough to read";
    eng.runFor(4.0);
    EXPECT_FALSE(shown());
}

}  // namespace
