// A damaged store file is moved aside (kept, never deleted) and the newest backup that
// checks out takes its place; with none, the game starts as a fresh installation. And
// checkpoints make those backups, only when something changed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
using prefs_test::readBytes;
using prefs_test::TempDir;
using prefs_test::writeBytes;
namespace fs = std::filesystem;

// Builds a valid SQLite file from the given SQL. The old file is deleted first, because
// sqlite3_open would otherwise open it and the SQL would meet its existing content. The SQL is
// checked with EXPECT, not ASSERT, so that the connection is closed even when it fails.
void makeDatabase(const fs::path& file, const char* sql) {
    fs::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated; a shorter result
// is the beginning of a longer one.
std::string garbage(size_t n) {
    std::mt19937 rng(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = char(rng());
    return bytes;
}

// Each way a store file turns up broken.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& file);
};

// open has to report each entry as damaged, though SQLite itself accepts some of them: a file of 0
// bytes counts as an empty database, and the last two are well-formed with the wrong tables. A
// check that the file is sound SQLite is therefore not enough.
const Damage Damages[] = {
    {"Garbage", [](const fs::path& f) { writeBytes(f, garbage(fs::file_size(f))); }},
    {"TruncatedToHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
    {"TruncatedInsideTheHeader", [](const fs::path& f) { fs::resize_file(f, 60); }},
    {"Empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
    {"PagesOverwritten",
     [](const fs::path& f) {
         // Both strings have the same length, so the file keeps its size and just its content is
         // wrong. replace and substr throw if the file is shorter than 4096 bytes.
         std::string bytes = readBytes(f);
         const std::string junk = garbage(bytes.size());
         bytes.replace(4096, std::string::npos, junk.substr(4096));  // keep page 1, smash the rest
         writeBytes(f, bytes);
     }},
    {"WrongSchema", [](const fs::path& f) { makeDatabase(f, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)"); }},
    {"SomeoneElsesDatabase", [](const fs::path& f) { makeDatabase(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
};

class PrefsRecovery : public testing::Test {
protected:
    // Loops over cases run inside one fixture object, so each round needs its own folder;
    // otherwise the moved-aside files of the previous case would be counted too.
    void useNewFolder() { folder = std::make_unique<TempDir>(); }
    const fs::path& dir() const { return folder->path(); }
    fs::path file() const { return dir() / "tarmac.db"; }
    fs::path backup(int n) const { return dir() / ("tarmac.db.bak" + std::to_string(n)); }

    // Coins is 200 in the older backup, 300 in the newest (made at close) and the store.
    void makeSaveWithTwoBackups() {
        // Two backups are kept, and a new one pushes the last along. Checkpoint at 100: bak1 =
        // 100. Checkpoint at 200: bak1 = 200, bak2 = 100. Close at 300: bak1 = 300, bak2 = 200,
        // and the 100 is gone.
        Prefs store;
        ASSERT_TRUE(store.open(dir()));
        store.setFloat("Coins", 100.0f);
        store.setString("Name", "Player");
        store.checkpoint();
        store.setFloat("Coins", 200.0f);
        store.checkpoint();
        store.setFloat("Coins", 300.0f);
        store.close();
        ASSERT_FALSE(fs::exists(dir() / "tarmac.db-wal")) << "a clean close folds the WAL back in";
    }

    // "tarmac.db.corrupt-20261223-064512", maybe with "-2" after it.
    static bool isMovedAsideName(const std::string& name) {
        const std::string prefix = "tarmac.db.corrupt-";
        // min keeps substr from throwing on names shorter than the prefix; they give an empty rest
        // and are rejected below.
        const std::string_view rest = std::string_view(name).substr(std::min(name.size(), prefix.size()));
        auto digits = [&](size_t from, size_t n) {
            return rest.size() >= from + n &&
                   std::all_of(rest.begin() + from, rest.begin() + from + n, [](char c) { return c >= '0' && c <= '9'; });
        };
        // Date and time take 8 + 1 + 6 = 15 characters. A longer rest needs a dash at index 15 and
        // at least one digit after it: "-2" makes 17 characters and passes, a bare "-" makes 16
        // and fails. The size tests come before the indexing they protect.
        return name.rfind(prefix, 0) == 0 && digits(0, 8) && rest.size() >= 15 && rest[8] == '-' && digits(9, 6) &&
               (rest.size() == 15 || (rest.size() > 16 && rest[15] == '-' && digits(16, rest.size() - 16)));
    }

    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir()))
            if (isMovedAsideName(e.path().filename().string())) found.push_back(e.path());
        return found;
    }

    std::unique_ptr<TempDir> folder = std::make_unique<TempDir>();
};

TEST_F(PrefsRecovery, DamagedStoreIsMovedAsideAndTheNewestBackupRestored) {
    for (const Damage& damage : Damages) {
        SCOPED_TRACE(damage.name);
        useNewFolder();
        makeSaveWithTwoBackups();
        damage.apply(file());
        // Taken after the damage and before open, as this is what the moved-aside file must match
        // byte for byte.
        const std::string damagedBytes = readBytes(file());

        engine::log::Capture log;
        Prefs store;
        EXPECT_TRUE(store.open(dir()));
        EXPECT_TRUE(log.contains("is damaged", "prefs"));
        EXPECT_TRUE(log.contains("moved it aside as tarmac.db.corrupt-", "prefs"));
        EXPECT_TRUE(log.contains("from backup " + backup(1).string(), "prefs"));
        const auto aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), damagedBytes) << "the damaged file is kept as it was";
        EXPECT_EQ(store.getFloat("Coins"), 300.0f) << "the close made the newest backup";
        EXPECT_EQ(store.getString("Name"), "Player");

        // The restored store is a sound one: it takes writes and opens cleanly again.
        store.setInt("After", 1);
        store.close();
        // Without clearing, the damage line from the first open would still be found.
        log.clear();
        ASSERT_TRUE(store.open(dir()));
        EXPECT_FALSE(log.contains("damaged"));
        EXPECT_EQ(store.getFloat("Coins"), 300.0f);
        EXPECT_EQ(store.getInt("After"), 1);
        store.close();
    }
}

TEST_F(PrefsRecovery, DamagedNewestBackupIsSkippedForTheOlderOne) {
    makeSaveWithTwoBackups();
    writeBytes(file(), garbage(8192));
    // With bak1 cut in half the search has to go on to bak2, which holds 200. The 300 was in the
    // store file and in bak1, so it is lost.
    fs::resize_file(backup(1), fs::file_size(backup(1)) / 2);

    engine::log::Capture log;
    Prefs store;
    EXPECT_TRUE(store.open(dir()));
    EXPECT_TRUE(log.contains("backup " + backup(1).string() + " is unusable too", "prefs"));
    EXPECT_TRUE(log.contains("from backup " + backup(2).string(), "prefs"));
    EXPECT_EQ(store.getFloat("Coins"), 200.0f);
}

TEST_F(PrefsRecovery, WithNoUsableBackupTheGameStartsFresh) {
    struct Case {
        const char* name;
        void (*backups)(const fs::path& one, const fs::path& two);
    };
    const Case cases[] = {
        {"NoBackups",
         [](const fs::path& one, const fs::path& two) {
             fs::remove(one);
             fs::remove(two);
         }},
        {"BothBackupsDamaged",
         [](const fs::path& one, const fs::path& two) {
             writeBytes(one, garbage(4096));
             fs::resize_file(two, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useNewFolder();
        makeSaveWithTwoBackups();
        c.backups(backup(1), backup(2));
        writeBytes(file(), garbage(4096));

        engine::log::Capture log;
        Prefs store;
        EXPECT_TRUE(store.open(dir()));
        EXPECT_TRUE(log.contains("moved it aside", "prefs"));
        EXPECT_TRUE(log.contains("starting as a fresh installation", "prefs"));
        // hasKey tells a missing value from a stored 0.
        EXPECT_FALSE(store.hasKey("Coins"));
        store.setInt("Start", 1);
        store.close();
        ASSERT_TRUE(store.open(dir()));
        EXPECT_EQ(store.getInt("Start"), 1);
        store.close();
    }
}

TEST_F(PrefsRecovery, CheckpointRotatesTwoBackupsOnlyAfterChanges) {
    Prefs store;
    ASSERT_TRUE(store.open(dir()));
    store.setFloat("Coins", 1.0f);
    store.checkpoint();
    ASSERT_TRUE(fs::exists(backup(1)));
    EXPECT_FALSE(fs::exists(backup(2)));
    EXPECT_FALSE(fs::exists(dir() / "tarmac.db.bak1-wal")) << "a backup is one self-contained file";
    // Kept to show after the next rotation that bak2 is the former bak1 byte for byte.
    const std::string first = readBytes(backup(1));

    store.checkpoint();  // nothing changed: no new backup
    EXPECT_FALSE(fs::exists(backup(2)));
    store.setFloat("Coins", 1.0f);  // the same value is no change either
    store.checkpoint();
    EXPECT_FALSE(fs::exists(backup(2)));

    store.setFloat("Coins", 2.0f);
    store.checkpoint();
    EXPECT_EQ(readBytes(backup(2)), first);
    store.setFloat("Coins", 3.0f);
    store.checkpoint();
    // Nothing changed since the last checkpoint, so the close must not rotate again; if it did,
    // bak2 would hold 3 and not the 2 expected below.
    store.close();

    // Each backup is a working store of its own, as it was at its checkpoint.
    for (const auto& [n, coins] : {std::pair{1, 3.0f}, std::pair{2, 2.0f}}) {
        TempDir other;
        fs::copy_file(backup(n), other / "tarmac.db");
        Prefs copy;
        ASSERT_TRUE(copy.open(other.path()));
        EXPECT_EQ(copy.getFloat("Coins"), coins) << "backup " << n;
    }

    // A reopened store with a backup already in place waits for a change as well.
    ASSERT_TRUE(store.open(dir()));
    const std::string newest = readBytes(backup(1));
    store.checkpoint();
    EXPECT_EQ(readBytes(backup(1)), newest);
}

// A save must never be rotated out by a store with nothing in it, and the backups have to
// follow the play: runs that end on a map (no scene switch after the driving) included.
TEST_F(PrefsRecovery, BackupsHoldOnlyStartedStoresAndFollowThePlay) {
    {
        Prefs store;
        // Names the keys a store must have before it counts as started. Coins alone is not enough
        // below: the backup appears once Start is there too.
        store.setRequiredKeys({"Start"});
        ASSERT_TRUE(store.open(dir()));
        store.checkpoint();  // empty
        store.setFloat("Coins", 5.0f);
        store.checkpoint();  // not started yet
        EXPECT_FALSE(fs::exists(backup(1))) << "an empty or unstarted store is no backup";
        store.setInt("Start", 1);
        store.checkpoint();
        EXPECT_TRUE(fs::exists(backup(1)));
    }
    // Four runs that each drive and stop without a scene switch.
    for (int run = 1; run <= 4; ++run) {
        Prefs store;
        store.setRequiredKeys({"Start"});
        ASSERT_TRUE(store.open(dir()));
        for (int second = 0; second <= 5; ++second) {
            // The last run writes 4 * 10 + 5 = 45 at second 5 and ends without a checkpoint, so
            // the backup holding it has to be made as the store goes away.
            store.setFloat("CarDistance0", float(run * 10 + second));
            store.flushIfDue(second);
        }
    }
    writeBytes(file(), garbage(4096));
    Prefs store;
    ASSERT_TRUE(store.open(dir()));
    EXPECT_EQ(store.getFloat("CarDistance0"), 45.0f) << "the newest backup is the end of the last run";
}

TEST_F(PrefsRecovery, LongDrivesAreBackedUpEveryFewMinutes) {
    Prefs store;
    ASSERT_TRUE(store.open(dir()));
    store.setInt("Start", 1);
    store.checkpoint();
    const std::string first = readBytes(backup(1));
    double t = 0.0;
    // Times 0 to 169 must leave the checkpoint's backup alone, and 170 to 199 must bring exactly
    // one new one: a second would push the first out of bak2. The interval is pinned no more
    // closely than that.
    for (; t < 170.0; t += 1.0) {
        store.setFloat("CarDistance0", float(t));
        store.flushIfDue(t);
    }
    EXPECT_EQ(readBytes(backup(1)), first) << "not every second";
    for (; t < 200.0; t += 1.0) {
        store.setFloat("CarDistance0", float(t));
        store.flushIfDue(t);
    }
    EXPECT_NE(readBytes(backup(1)), first);
    EXPECT_EQ(readBytes(backup(2)), first);
}

// A backup without the first start's mark (an empty store rotated in by an older build)
// loses to an older one that has it.
TEST_F(PrefsRecovery, RestorePrefersABackupOfAStartedSave) {
    {
        Prefs store;
        ASSERT_TRUE(store.open(dir()));
        store.setInt("Start", 1);
        store.setFloat("Coins", 123456.0f);
    }
    // Makes the started save the older backup and frees the bak1 name, since copy_file fails when
    // its target exists.
    fs::rename(backup(1), backup(2));
    {
        TempDir other;
        Prefs unstarted;
        // Required keys are not set on this store, so it saves and closes normally with just Level
        // in it. It is closed before the copy so that the file is complete on its own.
        ASSERT_TRUE(unstarted.open(other.path()));
        unstarted.setFloat("Level", 1.0f);
        unstarted.close();
        fs::copy_file(other / "tarmac.db", backup(1));
    }
    writeBytes(file(), garbage(4096));

    engine::log::Capture log;
    Prefs store;
    // Set before open, because the choice among the backups happens inside it. Without the keys
    // bak1 would pass as the newest sound backup, and Coins and Start would be missing.
    store.setRequiredKeys({"Start"});
    ASSERT_TRUE(store.open(dir()));
    EXPECT_TRUE(log.contains("holds no started save", "prefs"));
    EXPECT_TRUE(log.contains("from backup " + backup(2).string(), "prefs"));
    EXPECT_EQ(store.getFloat("Coins"), 123456.0f);
    EXPECT_EQ(store.getInt("Start"), 1);
}

}  // namespace
