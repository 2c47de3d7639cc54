#pragma once
// What the game asks of an online games service: initialisation with a notification when
// it is done, the player's sign-in, score submissions and achievement unlocks (no answers
// to either), and its own overlays for achievements and leaderboards.
#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

class GamesService {
public:
    virtual ~GamesService() = default;
    // `onInitialized` is called once, later, on the main thread.
    virtual void initialize(std::function<void()> onInitialized) = 0;
    virtual bool isSignedIn() const = 0;
    // Starts a sign-in; the result shows in isSignedIn() later.
    virtual void signIn(std::string_view suggestedName) = 0;
    virtual void submitScore(std::string_view leaderboardId, long long score) = 0;
    virtual void unlockAchievement(std::string_view achievementId) = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboard(std::string_view leaderboardId) = 0;
};

}  // namespace engine::platform
