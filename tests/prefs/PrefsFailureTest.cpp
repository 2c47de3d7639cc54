// Saving fails for real (a blocked or read-only folder, a full store, the OS refusing
// writes, the file deleted under the game): the working copy keeps every value, one log
// line says so, the previous save stays whole, and the next flush that can write does.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
using prefs_test::readDisk;
using prefs_test::TempDir;
namespace fs = std::filesystem;
using Rows = std::map<std::string, std::string>;

// Part of the store's failure message. Tests below count it and expect exactly one across several
// failed flushes, so a rewording in the store has to be matched here.
constexpr const char* FailureLine = "keeping the values in memory and retrying";

// A store that cannot open at start works in memory, fails each flush quietly after the
// first line, and saves everything once `unblock` has run.
void expectMemoryUntilUnblocked(const fs::path& data, const std::function<void()>& unblock) {
    engine::log::Capture log;
    {
        Prefs store;
        EXPECT_FALSE(store.open(data));
        EXPECT_FALSE(store.isOpen());
        store.setFloat("Coins", 15000.0f);
        store.setInt("Start", 1);
        store.setString("Name", "Player");
        // The first call just starts the one-second count; the calls at 1, 2 and 3 each attempt a
        // flush. Together with the failed open that makes the 4 failed attempts reported below: 1
        // + 3.
        store.flushIfDue(0.0);
        for (double t = 1.0; t <= 3.0; t += 1.0) store.flushIfDue(t);
        EXPECT_EQ(store.getFloat("Coins"), 15000.0f);
        // A failed flush must leave its keys marked as changed, or the later successful one would
        // skip them: three keys set, three still waiting.
        EXPECT_EQ(store.dirtyCount(), 3u);
        EXPECT_EQ(log.count(FailureLine), 1u) << "one line for the whole run of failures";

        unblock();
        // flush has to retry the open itself, since open is not called again; isOpen turning true
        // right after shows that it did.
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.isOpen());
        EXPECT_TRUE(log.contains("saved again after 4 failed attempts", "prefs"));
    }
    Prefs again;
    ASSERT_TRUE(again.open(data));
    EXPECT_EQ(again.getFloat("Coins"), 15000.0f);
    EXPECT_EQ(again.getInt("Start"), 1);
    EXPECT_EQ(again.getString("Name"), "Player");
}

TEST(PrefsFailure, DataFolderBlockedByAFile) {
    TempDir tmp;
    const fs::path data = tmp / "data";
    prefs_test::writeBytes(data, "not a folder");
    // Once the blocking file is gone nothing exists at this path, so the retry also has to create
    // the folder.
    expectMemoryUntilUnblocked(data, [&] { fs::remove(data); });
}

TEST(PrefsFailure, StorePathTakenByAFolder) {
    TempDir tmp;
    fs::create_directories(tmp / "tarmac.db" / "inside");
    expectMemoryUntilUnblocked(tmp.path(), [&] { fs::remove_all(tmp / "tarmac.db"); });
}

TEST(PrefsFailure, ReadOnlyDataFolderWithoutAFile) {
    TempDir tmp;
    const fs::path data = tmp / "data";
    fs::create_directory(data);
    // Permission bits do not stop root, so the read-only folder is tried through runUnprivileged;
    // the access check ends the test early if the folder can still be written.
    prefs_test::runUnprivileged(tmp.path(), [&] {
        ASSERT_EQ(chmod(data.c_str(), 0555), 0);
        ASSERT_NE(access(data.c_str(), W_OK), 0) << "the folder should not be writable now";
        expectMemoryUntilUnblocked(data, [&] { chmod(data.c_str(), 0755); });
    });
}

TEST(PrefsFailure, ReadOnlyFolderAndFileStillGiveTheSavedValues) {
    TempDir tmp;
    {
        Prefs store;
        ASSERT_TRUE(store.open(tmp.path()));
        store.setFloat("Coins", 100.0f);
        store.setInt("Start", 1);
    }
    const fs::path file = tmp / "tarmac.db";
    prefs_test::runUnprivileged(tmp.path(), [&] {
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        ASSERT_EQ(chmod(tmp.path().c_str(), 0555), 0);
        engine::log::Capture log;
        {
            Prefs store;
            // open returns false because nothing can be saved, yet the values are loaded: here the
            // result tells about saving, not about reading.
            EXPECT_FALSE(store.open(tmp.path()));
            EXPECT_TRUE(log.contains("its values were read", "prefs"));
            // Read, so the game does not take itself for a first start and overwrite the save.
            EXPECT_EQ(store.getInt("Start"), 1);
            EXPECT_EQ(store.getFloat("Coins"), 100.0f);
            store.setFloat("Coins", 250.0f);
            store.setString("Name", "Driver");
            EXPECT_FALSE(store.flush());
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(log.count(FailureLine), 1u);

            chmod(tmp.path().c_str(), 0755);
            chmod(file.c_str(), 0644);
            EXPECT_TRUE(store.flush());
            // The failed open counts as an attempt: 1 open + 2 flushes = 3.
            EXPECT_TRUE(log.contains("saved again after 3 failed attempts", "prefs"));
        }
        // Start was not touched in this run and still has to be there: Coins goes from 100 to 250,
        // Name is new, and the old row stays.
        EXPECT_EQ(readDisk(file), (Rows{{"Coins", "float 250"}, {"Name", "string Driver"}, {"Start", "int 1"}}));
    });
}

// The file comes back only later. What this run did started from nothing (a first start
// over a save it could not see), so the save wins whole and is never written over.
TEST(PrefsFailure, UnreadableSaveWinsOverTheRunsFreshStartWhenItComesBack) {
    TempDir tmp;
    {
        Prefs store;
        ASSERT_TRUE(store.open(tmp.path()));
        store.setFloat("Coins", 123456.0f);
        store.setInt("Start", 1);
        store.setInt("SOS", 1);
        store.setString("Name", "Player");
    }
    const fs::path file = tmp / "tarmac.db";
    const Rows saved = readDisk(file);
    prefs_test::runUnprivileged(tmp.path(), [&] {
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        engine::log::Capture log;
        {
            Prefs store;
            EXPECT_FALSE(store.open(tmp.path()));
            EXPECT_TRUE(log.contains("nothing is saved over it", "prefs"));
            EXPECT_FALSE(store.saveProblem().empty());
            // Start reads as the default 0, which makes the game take this for a first start. The
            // three calls below imitate one, and also delete a key that the real save has.
            EXPECT_EQ(store.getInt("Start"), 0);
            store.setFloat("Coins", 15000.0f);
            store.setInt("Start", 1);
            store.deleteKey("SOS");
            EXPECT_FALSE(store.flush());

            chmod(file.c_str(), 0644);
            // Success here does not mean that the run's values were written. The store loads the
            // file and drops its own changes: Coins goes from 15000 back to 123456, and the
            // deleted SOS is 1 again.
            EXPECT_TRUE(store.flush());
            EXPECT_TRUE(log.contains("can be read now", "prefs"));
            EXPECT_TRUE(store.saveProblem().empty());
            EXPECT_EQ(store.getFloat("Coins"), 123456.0f);
            EXPECT_EQ(store.getInt("SOS"), 1);
            EXPECT_EQ(readDisk(file), saved);
            EXPECT_TRUE(fs::exists(tmp / "tarmac.db.bak1")) << "the save is backed up once it is seen";

            store.setFloat("Coins", 123556.0f);  // play goes on from the real save
        }
        Rows after = saved;
        after["Coins"] = "float 123556";
        EXPECT_EQ(readDisk(file), after);
    });
}

// Another program holds the save locked with changes still in its journal: the main file
// alone is behind, so what it shows is never written back over those changes.
TEST(PrefsFailure, LockedSaveKeepsTheChangesInItsJournal) {
    TempDir tmp;
    {
        Prefs store;
        ASSERT_TRUE(store.open(tmp.path()));
        store.setFloat("Coins", 100.0f);
        store.setInt("Start", 1);
    }
    const fs::path file = tmp / "tarmac.db";
    // Two pipes keep the processes in step: the child reports on fromChild once its update is made
    // and the lock held, then waits on toChild until the parent lets it exit.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // With automatic checkpoints off, the 999 stays in the journal while the main file still
        // says 100; exclusive locking keeps the lock after the commit. The connection is never
        // closed, as closing would fold the journal into the file.
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; PRAGMA locking_mode = EXCLUSIVE; "
                     "UPDATE prefs SET fval = 999 WHERE key = 'Coins'",
                     nullptr, nullptr, nullptr);
        char c = 'x';
        (void)!write(fromChild[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
        _exit(0);  // the lock goes with the process; the journal stays
    }
    char c;
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    engine::log::Capture log;
    {
        Prefs store;
        EXPECT_FALSE(store.open(tmp.path()));
        EXPECT_TRUE(log.contains("without its journal", "prefs"));
        EXPECT_EQ(store.getInt("Start"), 1) << "the main file's values are shown meanwhile";
        // Builds a change on the outdated value: 100 + 1 = 101. It must lose to the 999 in the
        // journal once the store can see it.
        store.setFloat("Coins", store.getFloat("Coins") + 1.0f);
        EXPECT_FALSE(store.flush());

        (void)!write(toChild[1], &c, 1);
        // The lock ends with the process, so the child must be gone before the flush is tried
        // again.
        EXPECT_EQ(prefs_test::waitForChild(pid, 30), 0);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.getFloat("Coins"), 999.0f);
    }
    EXPECT_EQ(readDisk(file), (Rows{{"Coins", "float 999"}, {"Start", "int 1"}}));
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
}

TEST(PrefsFailure, FullStoreKeepsThePreviousSaveWholeUntilThereIsRoom) {
    TempDir tmp;
    engine::log::Capture log;
    Prefs store;
    ASSERT_TRUE(store.open(tmp.path()));
    store.setFloat("Coins", 1.0f);
    store.setInt("Start", 1);
    ASSERT_TRUE(store.flush());

    store.setPageLimit(1);  // no room to grow: SQLite answers SQLITE_FULL
    const std::string text(200, 'x');
    // 3000 strings of 200 characters are 600,000 bytes, too much for the limit. Coins changes in
    // the same flush, so finding 1 on disk afterwards shows that a flush goes in whole or not at
    // all.
    for (int i = 0; i < 3000; ++i) store.setString("Big" + std::to_string(i), text);
    store.setFloat("Coins", 2.0f);
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count(FailureLine), 1u);
    EXPECT_TRUE(log.contains("database or disk is full", "prefs"));
    EXPECT_EQ(readDisk(store.path()), (Rows{{"Coins", "float 1"}, {"Start", "int 1"}}))
        << "a failed flush leaves nothing of itself on disk";
    EXPECT_EQ(store.getFloat("Coins"), 2.0f);
    EXPECT_EQ(store.getString("Big2999"), text);

    store.setPageLimit(0);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(log.contains("saved again after 3 failed attempts", "prefs"));
    // Closed and reopened so that the checks below see what the file holds, not what was still in
    // memory.
    store.close();
    ASSERT_TRUE(store.open(tmp.path()));
    EXPECT_EQ(store.getFloat("Coins"), 2.0f);
    EXPECT_EQ(store.getString("Big0"), text);
    EXPECT_EQ(store.getString("Big2999"), text);
}

// The file size limit makes the kernel itself refuse the writes (EFBIG), as a disk
// quota would. In a child, so the limit cannot touch the test program's own output.
TEST(PrefsFailure, KernelRefusingWritesLosesNothing) {
    TempDir tmp;
    const int code = prefs_test::runInChild([&] {
        // By default SIGXFSZ kills a process that writes past the limit. Ignored, the write fails
        // with EFBIG instead and the store gets to handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        engine::log::Capture log;
        {
            Prefs store;
            ASSERT_TRUE(store.open(tmp.path()));
            store.setInt("Start", 1);
            ASSERT_TRUE(store.flush());

            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Just the soft limit is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again without privileges.
            rlimit tight = saved;
            tight.rlim_cur = 1;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
            for (int i = 0; i < 100; ++i) store.setFloat("CarPrice" + std::to_string(i), float(i) * 1000.0f);
            EXPECT_FALSE(store.flush());
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(store.getFloat("CarPrice99"), 99000.0f);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

            EXPECT_TRUE(store.flush());
            EXPECT_EQ(log.count(FailureLine), 1u);
            // The open worked here, so the two failed flushes are the whole count.
            EXPECT_TRUE(log.contains("saved again after 2 failed attempts", "prefs"));
        }
        const Rows rows = readDisk(tmp / "tarmac.db");
        // 100 prices plus Start make 101 rows; the last price is 99 * 1000 = 99000.
        EXPECT_EQ(rows.size(), 101u);
        EXPECT_EQ(rows.count("CarPrice99") ? rows.at("CarPrice99") : "", "float 99000");
    });
    EXPECT_EQ(code, 0);
}

TEST(PrefsFailure, DeletedStoreIsWrittenAgainWhole) {
    struct Case {
        const char* name;
        void (*remove)(const fs::path& data);
    };
    const Case cases[] = {
        {"FileDeleted",
         [](const fs::path& data) {
             for (const char* f : {"tarmac.db", "tarmac.db-wal", "tarmac.db-shm"}) fs::remove(data / f);
         }},
        {"FolderDeleted", [](const fs::path& data) { fs::remove_all(data); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path data = tmp / "data";
        Prefs store;
        ASSERT_TRUE(store.open(data));
        store.setFloat("Coins", 15000.0f);
        ASSERT_TRUE(store.flush());
        // On POSIX systems a deleted file that is still open can be written without an error, so
        // the store has to notice the loss itself and cannot wait for a failed write.
        c.remove(data);
        // Start alone is pending, since Coins was flushed before the deletion. Writing just the
        // pending keys would leave Coins out, so the flush has to write the full set from memory.
        store.setInt("Start", 1);

        engine::log::Capture log;
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(log.contains("was deleted or moved", "prefs"));
        EXPECT_EQ(readDisk(data / "tarmac.db"), (Rows{{"Coins", "float 15000"}, {"Start", "int 1"}}));
    }
}

}  // namespace
