// When values reach the disk: nothing between flushes, flushIfDue once a second of the
// real time it is given, checkpoint at once, and a clean flush on SIGINT / SIGTERM.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <string>

#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
using prefs_test::readDisk;
using prefs_test::TempDir;
using Rows = std::map<std::string, std::string>;

class PrefsFlush : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.open(dir.path())); }
    Rows disk() const { return readDisk(store.path()); }

    TempDir dir;
    Prefs store;
};

TEST_F(PrefsFlush, FlushIfDueWritesOnlyAfterASecondOfRealTime) {
    store.setInt("Start", 1);
    store.flushIfDue(100.0);  // starts the count
    EXPECT_EQ(disk(), Rows{});
    store.setFloat("CarSpeed", 12.5f);
    store.flushIfDue(100.5);
    store.flushIfDue(100.999);
    EXPECT_EQ(disk(), Rows{}) << "nothing may reach the file between flushes";
    EXPECT_EQ(store.dirtyCount(), 2u);

    store.flushIfDue(101.0);
    EXPECT_EQ(disk(), (Rows{{"CarSpeed", "float 12.5"}, {"Start", "int 1"}}));
    EXPECT_EQ(store.dirtyCount(), 0u);

    store.setFloat("CarSpeed", 20.0f);
    store.flushIfDue(101.9);
    EXPECT_EQ(disk().at("CarSpeed"), "float 12.5") << "the second counts from the last flush";
    store.flushIfDue(102.0);
    EXPECT_EQ(disk().at("CarSpeed"), "float 20");

    // A clock that went back (a new clock after a restart) starts a new count, no flush.
    store.setInt("Start", 2);
    store.flushIfDue(5.0);
    store.flushIfDue(5.5);
    EXPECT_EQ(disk().at("Start"), "int 1");
    store.flushIfDue(6.0);
    EXPECT_EQ(disk().at("Start"), "int 2");
}

TEST_F(PrefsFlush, CheckpointFlushesAtOnce) {
    store.flushIfDue(0.0);
    ASSERT_TRUE(store.flush());
    store.setString("Name", "Player");
    store.flushIfDue(0.1);
    EXPECT_EQ(disk(), Rows{});
    store.checkpoint();
    EXPECT_EQ(disk(), (Rows{{"Name", "string Player"}}));
}

TEST_F(PrefsFlush, RewritingTheSameValueLeavesNothingToFlush) {
    store.setFloat("CarSpeed", 0.0f);
    store.setInt("Drive", 1);
    store.setString("Name", "Player");
    ASSERT_TRUE(store.flush());
    store.setFloat("CarSpeed", 0.0f);
    store.setInt("Drive", 1);
    store.setString("Name", "Player");
    EXPECT_EQ(store.dirtyCount(), 0u);
    store.setFloat("CarSpeed", -0.0f);  // a different float, however equal it compares
    EXPECT_EQ(store.dirtyCount(), 1u);
}

TEST_F(PrefsFlush, MemoryOnlyStoreNeverTouchesADisk) {
    Prefs memory;
    memory.setInt("Start", 1);
    EXPECT_TRUE(memory.flush());
    memory.checkpoint();
    EXPECT_FALSE(memory.isOpen());
    EXPECT_TRUE(memory.path().empty());
    EXPECT_EQ(memory.getInt("Start"), 1);
}

// A game loop in a child: it writes every frame but its clock never reaches a second, so
// only the stop signal can get the values saved.
class PrefsSignalFlush : public testing::TestWithParam<int> {};

TEST_P(PrefsSignalFlush, StopSignalFlushesAndExitsCleanly) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        Prefs store;
        if (!store.open(dir.path())) _exit(2);
        Prefs::installSignalFlush();
        store.setString("Name", "Driver");
        store.flushIfDue(0.0);
        int frames = 0;
        for (;;) {
            store.setInt("Frames", ++frames);
            store.flushIfDue(0.5);
            if (frames == 10 && write(ready[1], "r", 1) != 1) _exit(3);
            if (Prefs::stopRequested()) {
                store.close();
                _exit(0);
            }
        }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(pid, GetParam());
    const int status = prefs_test::waitForChild(pid, 20);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const auto rows = readDisk(dir / "tarmac.db");
    EXPECT_EQ(rows.count("Name") ? rows.at("Name") : "", "string Driver");
    ASSERT_EQ(rows.count("Frames"), 1u);
    EXPECT_GE(std::stoi(rows.at("Frames").substr(4)), 10);
}

INSTANTIATE_TEST_SUITE_P(Signals, PrefsSignalFlush, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
