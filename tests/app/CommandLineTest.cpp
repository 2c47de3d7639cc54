// The tarmac program itself: options, exit codes, the headless intro run and the save dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/ProgramRun.h"
#include "engine/prefs/Prefs.h"
#include "menus/IntroScene.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using app_test::ProgramRun;
using app_test::runTarmac;
using app_test::slurp;

}  // namespace

// Runs the intro on an empty folder, then reads the store back through a second process, so the
// checks cover what reached the disk and not what the first process held in memory.
TEST(CommandLine, HeadlessIntroRunsFirstStartAndMovesOnToTheMenu) {
    auto dir = test_support::freshFolder("cli-intro");
    ProgramRun r = runTarmac({"--headless", "--scene", "0", "--seconds", "4", "--data-dir", dir.string()}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("loading scene 1"), std::string::npos) << r.err;

    ProgramRun dump = runTarmac({"--dump-prefs", "--data-dir", dir.string()}, dir);
    EXPECT_EQ(dump.exitCode, 0);
    // Each expected line carries its newline, so the value has to match to its end: "Coins float
    // 150000" would not pass for 15000.
    for (const char* line : {"Start int 1\n", "Coins float 15000\n", "CarBuy0 float 69420\n", "Name string Player\n",
                             "CarPrice6 float 700000\n"})
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << " in\n" << dump.out;
    // One key per line, sorted by key, and nothing but the first run's keys (and the
    // level the main menu stores once it shows, and the car its turntable shows with that
    // car's paint previews).
    const std::vector<std::string> families{"CarHpTxt", "CarTqTxt", "CarHp", "CarBrk", "CarGrip",
                                            "FuelCar", "CarPrice", "CarPriceXp"};
    // These keys are allowed here, not required; only the family keys are counted below.
    const std::vector<std::string> single{"CarBuy0", "Coins", "XP", "Name", "Plate", "steeringSensitivity",
                                          "Start", "Level", "CurrentCar", "ViewColor0", "ViewTint0",
                                          "ViewRimColor0"};
    std::istringstream lines(dump.out);
    std::string prev, line;
    int familyKeys = 0;
    while (std::getline(lines, line)) {
        std::string key = line.substr(0, line.find(' '));
        // The empty starting value sorts before any real key, so the first line passes. The strict
        // comparison also rejects a key that is dumped twice.
        EXPECT_LT(prev, key);
        prev = key;
        bool known = std::find(single.begin(), single.end(), key) != single.end();
        // Keys are compared whole, so "CarHpTxt3" is not taken for a "CarHp" key, and the search
        // stops at the first match so that a line counts once.
        for (const auto& f : families)
            for (int i = 0; i < 9 && !known; ++i)
                if (key == f + std::to_string(i)) {
                    known = true;
                    ++familyKeys;
                }
        EXPECT_TRUE(known) << "unexpected key " << line;
    }
    // The order check has already ruled out duplicates, so 72 matches mean that none of the 72
    // family keys is missing.
    EXPECT_EQ(familyKeys, 9 * 8) << "every catalogue family for the nine cars";
    std::filesystem::remove_all(dir);
}

// The hour is checked through the saved store, the quality level through the log of the run.
TEST(CommandLine, HourStartsTheMapClockAndQualityIsTheRunsLevel) {
    auto dir = test_support::freshFolder("cli-hour");
    ProgramRun r = runTarmac({"--headless", "--scene", "2", "--seconds", "1", "--hour", "13.5", "--quality", "5",
                              "--data-dir", dir.string()},
                             dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("quality level 5"), std::string::npos) << r.err;
    ProgramRun dump = runTarmac({"--dump-prefs", "--data-dir", dir.string()}, dir);
    // The searched text is 16 characters long with its trailing space, which is why the number is
    // parsed from 16 past the match.
    const size_t at = dump.out.find("TimeOfDay float ");
    ASSERT_NE(at, std::string::npos) << dump.out;
    // A second of the map's clock has run on from 13.5 h.
    const float hour = std::stof(dump.out.substr(at + 16));
    // The lower bound shows that the clock began at the given hour; the upper one leaves a tenth
    // of an hour, six minutes on the map's clock, for the run.
    EXPECT_GE(hour, 13.5f);
    EXPECT_LT(hour, 13.6f);
    std::filesystem::remove_all(dir);
}

// A stored graphics choice is applied as the intro ends, but never over --quality.
TEST(CommandLine, QualityStaysThroughTheIntroOverTheStoredChoice) {
    auto dir = test_support::freshFolder("cli-quality-intro");
    {
        // The inner scope destroys this store before the program opens the same folder.
        engine::Prefs store;
        ASSERT_TRUE(store.open(dir));
        store.setInt(keys::Resolution, menus::IntroScene::FastestChoice);
    }
    ProgramRun r = runTarmac({"--headless", "--scene", "0", "--seconds", "5", "--quality", "4", "--data-dir",
                              dir.string()},
                             dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("quality level 4"), std::string::npos) << r.err;
    // The run has to get past the intro, because the stored choice is applied only there; without
    // this check the missing "quality level 0" below would prove nothing.
    EXPECT_NE(r.err.find("scene 1"), std::string::npos) << "the run goes on to the menu: " << r.err;
    EXPECT_EQ(r.err.find("quality level 0"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadOptionsAreRefusedWithAClearMessage) {
    auto dir = test_support::freshFolder("cli-bad");
    struct Case {
        std::vector<std::string> args;
        int code;
        // Searched for as a part of stderr, so a case may give just the start or the middle of the
        // full message.
        std::string message;
    };
    // Code 2 marks a refused option or file, 4 a scene index that does not exist. The numbers sit
    // at the edges of their ranges: 6 and -1 lie just outside 0 to 5, and 0 and 24 are both
    // excluded hours. "0x10" and "inf" are there because the C library's number parsing would
    // accept them. /dev/zero and /dev/urandom never end, so a replay must be refused before it is
    // read, while /dev/full can be opened but fails on writing.
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--scene", "two"}, 2, "--scene needs a scene index"},
        {{"--scene"}, 2, "--scene needs a value"},
        {{"--seconds", "-3"}, 2, "--seconds needs a number of seconds"},
        {{"--fps", "0"}, 2, "--fps needs a frame rate"},
        {{"--quality", "6"}, 2, "--quality needs a level from 0 to 5, not '6'"},
        {{"--quality", "-1"}, 2, "--quality needs a level"},
        {{"--hour", "24"}, 2, "--hour needs an hour above 0 and below 24, not '24'"},
        {{"--hour", "0"}, 2, "--hour needs an hour"},
        {{"--record", "a", "--replay", "b"}, 2, "cannot be used together"},
        {{"--headless", "--scene", "57", "--data-dir", dir.string()}, 4, "scene 57 is not in this build"},
        {{"--headless", "--testbed", "nosuch", "--data-dir", dir.string()}, 2, "no testbed named 'nosuch'"},
        {{"--headless", "--data-dir", ""}, 2, "--data-dir needs a folder name"},
        {{"--seconds", "0x10"}, 2, "--seconds needs a number of seconds 0 or above, not '0x10'"},
        {{"--seconds", "inf"}, 2, "--seconds needs a number"},
        {{"--headless", "--replay", dir.string(), "--data-dir", dir.string()}, 2, "is not a regular file"},
        {{"--headless", "--replay", "/dev/zero", "--data-dir", dir.string()}, 2, "is not a regular file"},
        {{"--headless", "--replay", "/dev/urandom", "--data-dir", dir.string()}, 2, "is not a regular file"},
        {{"--headless", "--replay", (dir / "fifo").string(), "--data-dir", dir.string()}, 2, "is not a regular file"},
        {{"--headless", "--replay", (dir / "missing.txt").string(), "--data-dir", dir.string()}, 2,
         "cannot open the replay file"},
        {{"--headless", "--record", "/dev/full", "--data-dir", dir.string()}, 2, "cannot write the recording"},
        {{"--dump-prefs", "--data-dir", (dir / "no-such-folder").string()}, 2, "there is no save at"},
    };
    // The table holds only the path, so the pipe must exist before the loop starts. It has no
    // writer, and a plain blocking open for reading would hang on it instead of failing.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        ProgramRun r = runTarmac(c.args, dir);
        EXPECT_EQ(r.exitCode, c.code) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Checked after the loop, once the dump case has been given the absent folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder")) << "a dump makes nothing";
    std::filesystem::remove_all(dir);
}

// Forks by hand instead of using runTarmac, which would wait for the end of a run that has no
// --seconds limit.
TEST(CommandLine, SigtermSavesAndExitsCleanly) {
    auto dir = test_support::freshFolder("cli-term");
    auto outPath = dir / "o.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Only stderr goes to the file, because the parent polls it for the "first start" message.
        FILE* e = std::freopen(outPath.c_str(), "w", stderr);
        (void)e;
        // execv takes pointers to writable characters, so each argument lives in a named string
        // that lasts until the call.
        std::string bin = TARMAC_BINARY, a1 = "--headless", a2 = "--data-dir", a3 = dir.string();
        char* argv[] = {bin.data(), a1.data(), a2.data(), a3.data(), nullptr};
        execv(bin.c_str(), argv);
        // Reached only when execv fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it inherited from the test process.
        _exit(127);
    }
    // Wait until the first start has written its keys (the intro's first frame), then stop it.
    for (int i = 0; i < 200 && slurp(outPath).find("first start") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up after 200 polls of 10 ms, about two seconds, and the signal is sent
    // either way.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status has a meaning only for a normal exit, so this check must come first and end
    // the test if it fails.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of stopping cleanly";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ProgramRun dump = runTarmac({"--dump-prefs", "--data-dir", dir.string()}, dir);
    // The key is read by a new process, which shows that the stopped run had stored it.
    EXPECT_NE(dump.out.find("Start int 1"), std::string::npos) << dump.out;
    std::filesystem::remove_all(dir);
}
