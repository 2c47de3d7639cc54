#pragma once
// The one name of each challenge, by its code: the zone menu, the map selection's list,
// the run's HUD and its end panel all say the same.
#include <array>
#include <string_view>

namespace challenges {

inline constexpr std::array<std::string_view, 8> ChallengeNameByCode = {
    "FREE DRIVE", "CHECKPOINT RACE", "DRAG RACE", "ECO RUN", "FUEL BURN", "DISTANCE RUN", "CLEAN DISTANCE", "PARKING",
};

// The name of challenge `code`, or "" for a code the game does not have.
inline std::string_view challengeName(int code) {
    return code >= 0 && code < int(ChallengeNameByCode.size()) ? ChallengeNameByCode[size_t(code)] : std::string_view{};
}

}  // namespace challenges
