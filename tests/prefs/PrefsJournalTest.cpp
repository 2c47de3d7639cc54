// A drive killed without a close leaves its last changes in SQLite's journal beside the
// save. Damage to that journal (cut short, bytes flipped) may cost no more than the kill
// itself could (the last second), and the player is told when changes were dropped.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
using prefs_test::readBytes;
using prefs_test::TempDir;
using prefs_test::writeBytes;
namespace fs = std::filesystem;

constexpr int DriveSeconds = 60;

// A minute of driving: the odometer moves every frame, the store flushes each second,
// and the process dies by SIGKILL with no close. The last flushed odometer is the
// drive's length in metres.
void driveAndDie(const fs::path& dir) {
    const int code = prefs_test::runInChild([&] {
        engine::log::setPrintLevel(engine::log::Level::Error);
        Prefs store;
        ASSERT_TRUE(store.open(dir));
        for (int frame = 0; frame <= DriveSeconds * 10; ++frame) {
            store.setFloat("CarDistance0", float(frame) / 10.0f);
            store.flushIfDue(frame / 10.0);
        }
        ASSERT_EQ(store.dirtyCount(), 0u);
        raise(SIGKILL);
    });
    ASSERT_EQ(code, -1) << "the writer should have died by its signal";
}

struct JournalDamage {
    const char* name;
    void (*apply)(const fs::path& wal);
    bool losesCommits;  // when the journal holds commits not yet in the file
};

const JournalDamage Damages[] = {
    {"Untouched", [](const fs::path&) {}, false},
    {"Removed", [](const fs::path& wal) { fs::remove(wal); }, true},
    {"CutToHalf", [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) / 2); }, true},
    {"CutToItsHeader", [](const fs::path& wal) { fs::resize_file(wal, 32); }, true},
    {"BytesFlipped",
     [](const fs::path& wal) {
         std::string bytes = readBytes(wal);
         for (size_t i = 100; i < bytes.size(); i += 97) bytes[i] = char(~bytes[i]);
         writeBytes(wal, bytes);
     },
     true},
    {"HeaderSmashed",
     [](const fs::path& wal) {
         std::string bytes = readBytes(wal);
         for (size_t i = 0; i < 32; ++i) bytes[i] = char(i * 37);
         writeBytes(wal, bytes);
     },
     true},
};

// The store folds each flush into the file at once, so whatever happens to the journal
// afterwards costs nothing, and no false alarm is raised.
TEST(PrefsJournal, DamagedJournalAfterADriveCostsAtMostTheLastSecond) {
    for (const JournalDamage& damage : Damages) {
        SCOPED_TRACE(damage.name);
        TempDir tmp;
        {
            Prefs store;
            ASSERT_TRUE(store.open(tmp.path()));
            store.setFloat("Coins", 123456.0f);
            store.setInt("Start", 1);
        }
        driveAndDie(tmp.path());
        const fs::path wal = tmp / "tarmac.db-wal";
        ASSERT_TRUE(fs::exists(wal));
        damage.apply(wal);

        engine::log::Capture log;
        Prefs store;
        ASSERT_TRUE(store.open(tmp.path()));
        EXPECT_GE(store.getFloat("CarDistance0"), float(DriveSeconds - 1));
        EXPECT_EQ(store.getFloat("Coins"), 123456.0f);
        EXPECT_FALSE(log.contains("latest changes were discarded")) << "nothing committed was dropped";
        EXPECT_EQ(store.saveNotice(), "");
    }
}

// Commits that never reached the file (a writer that does not checkpoint, killed) and a
// journal damaged after: SQLite drops them without a word, so the store says it.
TEST(PrefsJournal, DroppedCommitsAreLoggedAndShown) {
    for (const JournalDamage& damage : Damages) {
        SCOPED_TRACE(damage.name);
        TempDir tmp;
        {
            Prefs store;
            ASSERT_TRUE(store.open(tmp.path()));
            store.setFloat("Coins", 100.0f);
        }
        const int code = prefs_test::runInChild([&] {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((tmp / "tarmac.db").c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
            for (int coins = 101; coins <= 110; ++coins) {
                const std::string sql = "UPDATE prefs SET fval = " + std::to_string(coins) + " WHERE key = 'Coins'";
                ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            }
            raise(SIGKILL);
        });
        ASSERT_EQ(code, -1);
        damage.apply(tmp / "tarmac.db-wal");

        engine::log::Capture log;
        Prefs store;
        ASSERT_TRUE(store.open(tmp.path()));
        const bool lost = store.getFloat("Coins") != 110.0f;
        EXPECT_EQ(lost, damage.losesCommits) << store.getFloat("Coins");
        EXPECT_EQ(log.contains("latest changes were discarded", "prefs"), lost);
        EXPECT_EQ(store.saveNotice().empty(), !lost) << store.saveNotice();
    }
}

}  // namespace
