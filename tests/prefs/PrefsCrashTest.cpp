// Crash safety: a writer process killed with SIGKILL at random moments, over and over,
// must leave a store that opens without damage, holds every value it reported saved,
// and never shows half a flush.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
namespace fs = std::filesystem;

constexpr int OtherKeys = 2000;
// The writer's clock runs this much faster than the wall, so a round of a tenth of a
// second holds several once-a-second flushes (and the kill often lands inside one)
// instead of the test taking minutes.
constexpr double ClockSpeedUp = 50.0;

std::vector<std::string> otherKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < OtherKeys; ++i) keys.push_back("CarHp" + std::to_string(i));
    return keys;
}

// The game loop: every frame changes the counter and every other key to the same
// number, so any flush writes them all with one value. Reports the counter after each
// flush that went through. Never returns.
[[noreturn]] void runWriter(const fs::path& dir, int reportFd) {
    engine::log::setPrintLevel(engine::log::Level::Error);
    Prefs store;
    if (!store.open(dir)) _exit(2);
    const std::vector<std::string> keys = otherKeys();
    int counter = store.getInt("Counter");
    if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
    const auto start = std::chrono::steady_clock::now();
    for (int flushes = 0;;) {
        ++counter;
        store.setInt("Counter", counter);
        store.setString("CounterText", std::to_string(counter));
        for (const std::string& k : keys) store.setInt(k, counter);
        const std::chrono::duration<double> real = std::chrono::steady_clock::now() - start;
        store.flushIfDue(real.count() * ClockSpeedUp);
        if (store.dirtyCount() == 0) {
            if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
            if (++flushes % 4 == 0) store.checkpoint();  // backups get killed halfway too
        }
    }
}

TEST(PrefsCrash, SigkillAtRandomMomentsLosesNothingThatWasFlushed) {
    prefs_test::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lifetimeMs(40, 220);
    const std::vector<std::string> keys = otherKeys();
    int lastOnDisk = 0;

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            runWriter(dir.path(), report[1]);
        }
        close(report[1]);
        // The kill timer starts once the writer has opened the store, so a slow start on a
        // busy machine does not turn into a round that never wrote anything.
        int value = 0, reported = -1, reports = 0;
        if (read(report[0], &value, sizeof value) == sizeof value) {
            reported = value;
            ++reports;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetimeMs(rng)));
        kill(pid, SIGKILL);
        const int status = prefs_test::waitForChild(pid, 30);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early, status " << status;

        while (read(report[0], &value, sizeof value) == sizeof value) {
            reported = value;
            ++reports;
        }
        close(report[0]);
        ASSERT_GE(reports, 1) << "the writer never got going";

        engine::log::Capture log;
        Prefs store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_FALSE(log.contains("damaged")) << "a killed writer must not damage the store";
        const int counter = store.getInt("Counter");
        EXPECT_GE(counter, reported) << "a flush the writer saw succeed was lost";
        EXPECT_GE(counter, lastOnDisk);
        EXPECT_EQ(store.getString("CounterText"), counter ? std::to_string(counter) : "");
        int torn = 0;
        for (const std::string& k : keys) torn += store.getInt(k) != counter;
        EXPECT_EQ(torn, 0) << "keys from different flushes: a flush was not one transaction";
        lastOnDisk = counter;
    }
    EXPECT_GT(lastOnDisk, 0);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

}  // namespace
