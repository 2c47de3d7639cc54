/*
 * Fixes how experience becomes a level, how large numbers are shortened and how the menu labels
 * use both. The two conversions are checked as plain functions over tables and ranges. The labels
 * need a real store because playerLvlSet works across calls: it returns the label for the level
 * stored earlier, then stores the level of the current XP, so the order of calls matters.
 */
#include "state/Progression.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace {

using progression::formatShortNumber;
using progression::getLevel;

TEST(Progression, LevelTable) {
    const struct {
        float xp, level;
    } cases[] = {
        {0, 0},      {99, 0},     {100, 1},    {198, 1},     {199, 2},     {299, 2},
        {300, 3},    {398, 3},    {399, 4},    {499, 4},     {500, 5},     {998, 9},
        {999, 10},   {1049, 10},  {9998, 99},  {9999, 100},  {100000, 1000},
        {-1000, -10},  // not reachable in play (XP only grows), but the formula holds
    };
    for (const auto& c : cases) EXPECT_EQ(getLevel(c.xp), c.level) << "XP " << c.xp;
}

// Level 0 up to 99 XP; an odd level L starts at 100 L XP, an even level L >= 2 at 100 L - 1.
TEST(Progression, EveryWholeXpGetsTheLevelOfItsRange) {
    // Gives 100, 199, 300 and 399 for levels 1 to 4, and 999 for level 10.
    auto levelStart = [](int level) { return level % 2 == 1 ? 100 * level : 100 * level - 1; };
    int level = 0;
    for (int xp = 0; xp <= 200000; ++xp) {
        // Starts lie 99 or 101 XP apart, so one step per XP value can never skip a level.
        if (xp == levelStart(level + 1)) ++level;
        // Stops at the first mismatch, since one wrong boundary could otherwise print thousands of
        // failures. Every xp here is exact as a float.
        ASSERT_EQ(getLevel(float(xp)), float(level)) << "XP " << xp;
    }
}

TEST(Progression, NonFiniteXpGivesLevelZeroAndIsLogged) {
    engine::log::Capture log;
    EXPECT_EQ(getLevel(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(getLevel(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(log.count("experience is not a finite number"), 2u);
    EXPECT_TRUE(log.contains("level 0", "progression"));
}

// K begins just above 999, so 999.5 already reads 1.0K, while 999999 is still in thousands and 1e9
// still in millions. Negative numbers are not shortened.
TEST(Progression, ShortNumberThresholdsAreStrict) {
    const struct {
        float x;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {100, "100"},
        {12.5f, "12.5"},
        {999, "999"},
        {999.5f, "1.0K"},
        {1000, "1.0K"},
        {1500, "1.5K"},
        {15000, "15.0K"},
        {999999, "1,000.0K"},
        {1000000, "1.0M"},
        {2500000, "2.5M"},
        {1e9f, "1,000.0M"},
        {1.5e9f, "1.5B"},
        {3e12f, "3,000.0B"},
        {-5000, "-5000"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatShortNumber(c.x), c.expected) << c.x;
}

// The main menu's labels on a real store in a folder of their own.
class MainMenuLabels : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tarmac-progression-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The process id and test name keep parallel runs apart; this clears what an earlier
        // process with the same id may have left.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(prefs_.open(dir_));
    }
    void TearDown() override {
        // Closed first so that the store lets go of its files before the folder is removed. The
        // error_code overload keeps a failed removal from throwing.
        prefs_.close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    engine::Prefs prefs_;
};

TEST_F(MainMenuLabels, FirstFrameShowsLevelZeroAndStoresTheFirstRunLevel) {
    prefs_.setFloat(keys::XP, 100);  // what first-run set-up gives; "Level" is still missing
    // The missing Level reads as 0 and is shown; the same call then stores 1 for the 100 XP, which
    // the next call shows.
    EXPECT_EQ(progression::playerLvlSet(prefs_), "0");
    EXPECT_EQ(prefs_.getFloat(keys::Level), 1.0f);
    EXPECT_EQ(progression::playerLvlSet(prefs_), "1");
}

TEST_F(MainMenuLabels, LevelLabelFollowsAnXpChangeOneFrameLater) {
    prefs_.setFloat(keys::XP, 100);
    // Called only for its effect: it stores level 1 for the steps below.
    progression::playerLvlSet(prefs_);

    prefs_.setFloat(keys::XP, 199);
    EXPECT_EQ(progression::playerLvlSet(prefs_), "1");
    EXPECT_EQ(prefs_.getFloat(keys::Level), 2.0f);
    EXPECT_EQ(progression::playerLvlSet(prefs_), "2");

    prefs_.setFloat(keys::XP, 150000);
    // 150000 XP is level 1500, stored by this call but shown, shortened to 1.5K, only by the next.
    EXPECT_EQ(progression::playerLvlSet(prefs_), "2");
    EXPECT_EQ(progression::playerLvlSet(prefs_), "1.5K");
}

TEST_F(MainMenuLabels, XpLabelIsTheShortNumberOfTheCurrentXp) {
    EXPECT_EQ(progression::playerXpSet(prefs_), "0");
    prefs_.setFloat(keys::XP, 999);
    EXPECT_EQ(progression::playerXpSet(prefs_), "999");
    prefs_.setFloat(keys::XP, 15000);
    EXPECT_EQ(progression::playerXpSet(prefs_), "15.0K");
    EXPECT_FALSE(prefs_.hasKey(keys::Level));  // showing XP stores nothing
}

}  // namespace
