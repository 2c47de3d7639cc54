// The player's progress (coins, a bought car, the odometer) through what a real install
// meets: a save that cannot be read when the game starts and can be later in the same run,
// a damaged save restored from backups after several runs, and a drive killed outright
// whose journal is then cut short. Each runs the game program itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app/ProgramRun.h"
#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"
#include "support/TestStore.h"

namespace {

namespace fs = std::filesystem;
using app_test::runTarmac;
using app_test::startTarmac;
using app_test::waitTarmac;

constexpr float PlayerCoins = 123456.0f;
constexpr float PlayerOdometer = 1234.5f;

// The dump's lines as key -> "type value".
std::map<std::string, std::string> dumpSave(const fs::path& dir, std::string* err = nullptr) {
    const fs::path scratch = fs::temp_directory_path() / ("tarmac-dump-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const app_test::ProgramRun r = runTarmac({"--dump-prefs", "--data-dir", dir.string()}, scratch);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (err) *err = r.err;
    std::map<std::string, std::string> rows;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos) rows[line.substr(0, space)] = line.substr(space + 1);
    }
    fs::remove_all(scratch);
    return rows;
}

float odometer(const std::map<std::string, std::string>& rows) {
    const auto it = rows.find("CarDistance0");
    return it == rows.end() ? 0.0f : std::stof(it->second.substr(it->second.find(' ') + 1));
}

class SaveSurvival : public testing::Test {
protected:
    // A played install: the game's own first start, then a player's progress on top.
    void SetUp() override {
        const auto r = runTarmac({"--headless", "--scene", "0", "--seconds", "4", "--data-dir", dir.string()}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        engine::Prefs store;
        ASSERT_TRUE(store.open(dir));
        store.setFloat("Coins", PlayerCoins);
        store.setFloat("CarBuy5", 69420.0f);
        store.setFloat("CarDistance0", PlayerOdometer);
    }
    void TearDown() override { fs::remove_all(dir); }

    void expectProgress(const std::map<std::string, std::string>& rows, float minOdometer) {
        EXPECT_EQ(rows.count("Coins") ? rows.at("Coins") : "", "float 123456");
        EXPECT_EQ(rows.count("CarBuy5") ? rows.at("CarBuy5") : "", "float 69420");
        EXPECT_GE(odometer(rows), minOdometer);
    }

    void writeHoldThrottle() { std::ofstream(replay) << "tarmac-input 1\n60 key W down\n"; }

    fs::path dir = test_support::freshFolder("survival");
    fs::path file = dir / "tarmac.db";
    fs::path replay = fs::temp_directory_path() / ("tarmac-holdw-" + std::to_string(getpid()) + ".txt");
};

TEST_F(SaveSurvival, SaveUnreadableAtStartAndReadableMidRunKeepsTheProgress) {
    const fs::path log = dir / "run.log";
    prefs_test::runUnprivileged(dir, [&] {
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        // The intro: it finds no save it can read, so it runs a first start in memory.
        const pid_t pid = startTarmac({"--headless", "--scene", "0", "--data-dir", dir.string()}, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        kill(pid, SIGTERM);
        EXPECT_EQ(waitTarmac(pid), 0);
    });
    const std::string output = app_test::slurp(log);
    EXPECT_NE(output.find("first start"), std::string::npos) << "the run did start from nothing\n" << output;
    EXPECT_NE(output.find("can be read now"), std::string::npos) << output;
    expectProgress(dumpSave(dir), PlayerOdometer);
}

TEST_F(SaveSurvival, DamagedSaveAfterSeveralDrivesComesBackFromARecentBackup) {
    writeHoldThrottle();
    for (int run = 0; run < 3; ++run) {
        const auto r = runTarmac({"--headless", "--scene", "2", "--seconds", "12", "--replay", replay.string(),
                                  "--data-dir", dir.string()},
                                 dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto before = dumpSave(dir);
    ASSERT_GT(odometer(before), PlayerOdometer + 0.2f) << "three drives moved the odometer";
    prefs_test::writeBytes(file, std::string(8192, 'x'));

    const auto r = runTarmac({"--headless", "--scene", "1", "--seconds", "1", "--data-dir", dir.string()}, dir);
    EXPECT_NE(r.err.find("restored"), std::string::npos) << r.err;
    expectProgress(dumpSave(dir), odometer(before));
    fs::remove(replay);
}

TEST_F(SaveSurvival, JournalCutShortAfterAKilledDriveCostsAtMostTheLastSave) {
    writeHoldThrottle();
    const fs::path log = dir / "run.log";
    const pid_t pid =
        startTarmac({"--headless", "--scene", "2", "--replay", replay.string(), "--data-dir", dir.string()}, log);
    // Three seconds of driving once the map is up; on a loaded machine the load takes a while.
    for (int i = 0; i < 300 && app_test::slurp(log).find("switched to scene 2") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(pid, SIGKILL);
    EXPECT_EQ(waitTarmac(pid), -1);
    ASSERT_TRUE(fs::exists(dir / "tarmac.db-wal"));

    // What the killed drive left, read from an untouched copy.
    const fs::path twin = test_support::freshFolder("survival-twin");
    for (const char* f : {"tarmac.db", "tarmac.db-wal", "tarmac.db-shm"})
        if (fs::exists(dir / f)) fs::copy_file(dir / f, twin / f);
    const float driven = odometer(dumpSave(twin));
    ASSERT_GT(driven, PlayerOdometer + 0.05f) << "the drive moved the odometer";
    fs::remove_all(twin);

    fs::resize_file(dir / "tarmac.db-wal", fs::file_size(dir / "tarmac.db-wal") / 2);
    // The game opens the damaged save (the menu, which leaves the odometer alone).
    const auto run = runTarmac({"--headless", "--scene", "1", "--seconds", "1", "--data-dir", dir.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto after = dumpSave(dir);
    expectProgress(after, PlayerOdometer);
    // Every save is folded into the file as it is made; a kill between a save and its
    // fold leaves that one save only in the journal, and then the player is told.
    if (odometer(after) < driven)
        EXPECT_NE(run.err.find("latest changes were discarded"), std::string::npos) << run.err;
    fs::remove(replay);
}

}  // namespace
