// The games service on the desktop's provider: sign-in through the name prompt, the level
// achievements and the level leaderboard kept in the save, reported only when the level
// changes and only while signed in, and the two overlays.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "services/GooglePlay_forPlayer.h"
#include "services/ServiceIds.h"
#include "services/ServicesFixture.h"
#include "state/Keys.h"

namespace servicestest {
namespace {

namespace ids = services::ids;

// A fixed clock makes the unlock dates predictable. Midday keeps the local date the same in any
// time zone less than twelve hours from UTC.
std::time_t christmasEve() { return 1798113600; }  // 2026-12-24, midday UTC

class Games : public ServicesTest {
protected:
    void SetUp() override {
        begin([](engine::Scene& s) {
            auto& canvas = engine::ui::createCanvas(s, "Menu");
            scenes::buildGamesButtons(canvas.object(), {engine::Vec2(0.5f), engine::Vec2(0.0f), engine::Vec2(220, 110)});
        });
        // Set before any test signs in, so each unlock is dated by it.
        svc().games.setClock(christmasEve);
    }
    // Signs in through the service without touching the buttons: the first call asks for a name,
    // the second answers, and the wait lets the answer take effect. The ASSERT leaves only this
    // helper when it fails; the calling test carries on.
    void signIn(const char* name = "ALEX") {
        svc().games.signIn("");
        svc().games.answerSignIn(name);
        wait(0.5);
        ASSERT_TRUE(svc().games.isSignedIn());
    }
    // Each flag adds 0 or 1.
    int unlocked() {
        int n = 0;
        for (const auto& r : svc().games.achievementRows()) n += r.unlocked;
        return n;
    }
    long long best() { return svc().games.bestScore(ids::levelHighscore); }
    std::string text(const std::string& name) { return object(name).getComponent<engine::ui::Text>()->text; }
};

TEST_F(Games, SigningInThroughThePromptSwapsTheButtonsWithinAFrame) {
    // The saved name should fill the prompt. The test then types a different one, to show that the
    // typed name is the one used.
    store->setString(keys::Name, "ALEX");
    EXPECT_TRUE(visible("Sign In"));
    EXPECT_FALSE(visible("Achievements"));
    tap("Sign In", 0.05);
    ASSERT_TRUE(visible("Sign In Prompt"));
    EXPECT_EQ(object("Name Field").getComponent<engine::ui::InputField>()->text(), "ALEX") << "prefilled";
    object("Name Field").getComponent<engine::ui::InputField>()->setText("ALEX K");
    tap("Sign In OK", 0.02);
    EXPECT_FALSE(visible("Sign In Prompt"));
    while (!svc().games.isSignedIn()) eng.frame(1.0f / 60.0f);
    // One frame after the service reports the sign-in, the buttons must already have swapped.
    eng.frame(1.0f / 60.0f);
    EXPECT_FALSE(visible("Sign In"));
    EXPECT_TRUE(visible("Achievements"));
    EXPECT_TRUE(visible("Leaderboard"));
    EXPECT_EQ(svc().games.playerName(), "ALEX K");
}

TEST_F(Games, CancellingThePromptLeavesThePlayerSignedOut) {
    tap("Sign In", 0.05);
    // The same half second that signIn allows, so a sign-in wrongly started by Cancel would have
    // had time to complete.
    tap("Sign In Cancel", 0.5);
    EXPECT_FALSE(svc().games.isSignedIn());
    EXPECT_TRUE(visible("Sign In"));
}

// A saved level and how many achievements it should unlock.
struct LevelCase {
    float level;
    int achievements;
};

class GamesLevels : public Games, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GamesLevels, TheLevelUnlocksItsAchievementsOnceAndPostsItsScore) {
    store->setFloat(keys::Level, GetParam().level);
    signIn();
    // Many frames at an unchanged level: a report sent every frame would push the counts below far
    // past what is expected.
    wait(2.0);
    EXPECT_EQ(unlocked(), GetParam().achievements);
    EXPECT_EQ(svc().games.unlocksRecorded(), GetParam().achievements) << "each unlocked once";
    EXPECT_EQ(svc().games.submissionsRecorded(), 1) << "sent when the level changed, not every frame";
    // At level 0 a best of 0 could pass for no score at all, so the key itself is checked too.
    EXPECT_TRUE(store->hasKey(std::string(keys::GamesBest) + std::string(ids::levelHighscore)));
    EXPECT_EQ(best(), (long long)GetParam().level);
}

// Levels 0 and 1 unlock nothing yet still post a score. 99 and 100 stand on either side of the
// last achievement, 5 against 6.
INSTANTIATE_TEST_SUITE_P(Levels, GamesLevels,
                         ::testing::Values(LevelCase{0.0f, 0}, LevelCase{1.0f, 0}, LevelCase{12.0f, 3},
                                           LevelCase{99.0f, 5}, LevelCase{100.0f, 6}));

TEST_F(Games, LevelTwelveUnlocksExactlyTheFirstThree) {
    store->setFloat(keys::Level, 12.0f);
    signIn();
    wait(0.2);
    const auto rows = svc().games.achievementRows();
    ASSERT_EQ(rows.size(), 6u);
    const std::string_view want[] = {ids::babyDriver, ids::beginnerDiver, ids::goodDriver};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows from the fourth on must be locked, so an extra unlock fails as surely as a missing
        // one.
        EXPECT_EQ(rows[i].unlocked, i < 3) << rows[i].info->title;
        if (i < 3) {
            EXPECT_EQ(rows[i].info->id, want[i]);
            EXPECT_EQ(rows[i].date, "2026-12-24");
        }
    }
    // A higher level reports again and unlocks only what is new.
    store->setFloat(keys::Level, 13.0f);
    wait(0.2);
    // One report for 12 and one for 13, while the unlock count stays at 3 because 13 brings no new
    // achievement.
    EXPECT_EQ(svc().games.submissionsRecorded(), 2);
    EXPECT_EQ(svc().games.unlocksRecorded(), 3);
}

TEST_F(Games, TheLeaderboardKeepsTheBestLevelAmongTheLocalRows) {
    store->setFloat(keys::Level, 12.0f);
    signIn();
    wait(0.2);
    store->setFloat(keys::Level, 7.0f);
    // Gives the lower level time to be noticed; the best must stay at 12 all the same.
    wait(0.2);
    EXPECT_EQ(best(), 12);
    tap("Leaderboard", 0.05);
    ASSERT_TRUE(visible("Leaderboard Overlay"));
    EXPECT_EQ(text("Title"), "HIGHEST LEVEL");
    // MARTA 42, KENJI 17, then the player's 12.
    EXPECT_EQ(text("Rank 2"), "3.  ALEX  (YOU)");
    // Row names count from 0 while the shown rank counts from 1, so row 2 is third place.
    EXPECT_EQ(text("Score 2"), "LEVEL 12");
    tap("Leaderboard Close", 0.05);
    EXPECT_FALSE(visible("Leaderboard Overlay"));
}

TEST_F(Games, TheAchievementsOverlayShowsLockedAndUnlockedRows) {
    // Level 5 lies between the second and third achievements, so the overlay has both states to
    // show in neighbouring rows.
    store->setFloat(keys::Level, 5.0f);
    signIn();
    wait(0.2);
    tap("Achievements", 0.05);
    ASSERT_TRUE(visible("Achievements Overlay"));
    EXPECT_EQ(text("Achievement 0"), "BABY DRIVER  -  Reach level 2");
    EXPECT_EQ(text("Achievement State 1"), "UNLOCKED 2026-12-24");
    EXPECT_EQ(text("Achievement State 2"), "LOCKED");
}

TEST_F(Games, SignedOutNothingIsReported) {
    store->setFloat(keys::Level, 50.0f);
    wait(2.0);
    // Called directly as well, so that the provider's own refusal is tested and not just the level
    // reporting that normally calls it.
    svc().games.submitScore(ids::levelHighscore, 50);
    svc().games.unlockAchievement(ids::babyDriver);
    EXPECT_EQ(svc().games.submissionsRecorded(), 0);
    EXPECT_EQ(svc().games.unlocksRecorded(), 0);
    EXPECT_FALSE(store->hasKey(std::string(keys::GamesBest) + std::string(ids::levelHighscore)));
    EXPECT_EQ(store->getString(keys::GamesAchievements), "");
    // The tap only asks for a name and nobody answers, so the player is still signed out when the
    // achievements are requested.
    tap("Sign In", 0.0);
    svc().games.showAchievements();
    EXPECT_NE(svc().games.overlay(), engine::platform::LocalGamesProvider::Overlay::Achievements);
}

}  // namespace
}  // namespace servicestest
