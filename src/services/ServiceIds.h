#pragma once
// The identifiers this game was issued by the online services, and its placement names.
// Settings: a build for another service account changes them here.
#include <array>
#include <string_view>

namespace services::ids {

// Advertisements.
inline constexpr std::string_view AdGameId = "4125369";
inline constexpr bool AdTestMode = true;
inline constexpr std::string_view RewardedPlacement = "rewardedVideo";
inline constexpr std::string_view InterstitialPlacement = "video";

// Games service: the level leaderboard and the six level achievements.
inline constexpr std::string_view levelHighscore = "CgkI7sbH5K0YEAIQBw";

inline constexpr std::string_view babyDriver = "CgkI7sbH5K0YEAIQAQ";
inline constexpr std::string_view beginnerDiver = "CgkI7sbH5K0YEAIQAg";
inline constexpr std::string_view goodDriver = "CgkI7sbH5K0YEAIQAw";
inline constexpr std::string_view coolDriver = "CgkI7sbH5K0YEAIQBA";
inline constexpr std::string_view greatDriver = "CgkI7sbH5K0YEAIQBQ";
inline constexpr std::string_view bestDriver = "CgkI7sbH5K0YEAIQBg";

struct LevelAchievement {
    std::string_view id;
    float level;  // unlocked at this level and above
    std::string_view title;
    std::string_view description;
};
inline constexpr std::array<LevelAchievement, 6> Achievements{{
    {babyDriver, 2.0f, "BABY DRIVER", "Reach level 2"},
    {beginnerDiver, 5.0f, "BEGINNER DRIVER", "Reach level 5"},
    {goodDriver, 10.0f, "GOOD DRIVER", "Reach level 10"},
    {coolDriver, 20.0f, "COOL DRIVER", "Reach level 20"},
    {greatDriver, 50.0f, "GREAT DRIVER", "Reach level 50"},
    {bestDriver, 100.0f, "BEST DRIVER", "Reach level 100"},
}};

}  // namespace services::ids
