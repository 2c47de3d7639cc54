#pragma once
// The desktop's games service. Signing in asks for a player name (a prompt drawn by the
// game from this provider's state); achievements with their unlock dates and each
// leaderboard's best score are kept in the save, under keys the game names. Submissions
// and unlocks while signed out are ignored, as the real service ignores what it cannot
// record. The overlays are drawn by the game too.
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/GamesService.h"

namespace engine::platform {

class LocalGamesProvider : public GamesService, public EngineModule {
public:
    struct AchievementInfo {
        std::string id;
        std::string title;
        std::string description;
    };
    struct Options {
        std::vector<AchievementInfo> achievements;
        std::string leaderboardTitle = "LEADERBOARD";
        // Save keys: the player's name, "id=date;..." of unlocked achievements, and the
        // best score prefix (the leaderboard id is appended).
        std::string playerKey, achievementsKey, scorePrefix;
        double answerDelay = 0.3;  // real seconds before initialisation and sign-in answer
        // Other drivers on the local board: name and score.
        std::vector<std::pair<std::string, long long>> localRows{
            {"MARTA", 42}, {"KENJI", 17}, {"OLLIE", 8}, {"SAM", 3}};
    };

    explicit LocalGamesProvider(Options options);
    ~LocalGamesProvider() override;

    void initialize(std::function<void()> onInitialized) override;
    bool isSignedIn() const override { return signedIn_; }
    void signIn(std::string_view suggestedName) override;
    void submitScore(std::string_view leaderboardId, long long score) override;
    void unlockAchievement(std::string_view achievementId) override;
    void showAchievements() override;
    void showLeaderboard(std::string_view leaderboardId) override;

    // What the game's view draws.
    enum class Overlay { None, SignIn, Achievements, Leaderboard };
    Overlay overlay() const { return overlay_; }
    void closeOverlay();
    const std::string& suggestedName() const { return suggested_; }
    // The name prompt's answer: an empty name cancels.
    void answerSignIn(std::string_view name);
    const std::string& playerName() const;

    struct AchievementRow {
        const AchievementInfo* info;
        bool unlocked;
        std::string date;  // "2026-12-24" when unlocked
    };
    std::vector<AchievementRow> achievementRows() const;
    struct ScoreRow {
        std::string name;
        long long score;
        bool player;
    };
    // Best first; the player's row only once they have a score.
    std::vector<ScoreRow> leaderboardRows(std::string_view leaderboardId) const;
    const std::string& shownLeaderboard() const { return shownBoard_; }
    const std::string& leaderboardTitle() const { return options_.leaderboardTitle; }
    long long bestScore(std::string_view leaderboardId) const;
    // Unlocks recorded so far in this process (repeated unlocks are not recorded again).
    int unlocksRecorded() const { return unlocks_; }
    int submissionsRecorded() const { return submissions_; }

    // Today's date for unlocks; tests may fix it.
    void setClock(std::time_t (*clock)()) { clock_ = clock; }

    void endFrame() override;

private:
    std::string unlockDate(std::string_view id) const;

    Options options_;
    std::function<void()> onInitialized_;
    double initAt_ = -1.0;
    double signInAt_ = -1.0;
    std::string pendingName_;
    bool signedIn_ = false;
    Overlay overlay_ = Overlay::None;
    std::string suggested_;
    std::string shownBoard_;
    int unlocks_ = 0;
    int submissions_ = 0;
    std::time_t (*clock_)() = nullptr;
};

}  // namespace engine::platform
