#pragma once
// The player's level from experience, and the short numbers of the main menu. The main
// menu, the garage and the pause menu all take the level from getLevel, so they agree.
#include <string>

namespace engine {
class Prefs;
}

namespace progression {

// (xp - 49) / 100 in single precision, rounded to a whole number with halves to the even
// neighbour: level 0 up to 99 XP, 1 from 100, 2 from 199, 3 from 300, 100 from 9,999.
float getLevel(float xp);

// Above 1,000,000,000 "1.5B", above 999,999 "1.0M", above 999 "1.0K" (one decimal,
// grouped: 999,999 is "1,000.0K"); anything else the plain number ("999", "12.5").
std::string formatShortNumber(float x);

// The main menu's labels. playerLvlSet shows the level stored so far and then stores the
// level of the current "XP", so the label follows an XP change one frame later.
std::string playerXpSet(const engine::Prefs& prefs);
std::string playerLvlSet(engine::Prefs& prefs);

}  // namespace progression
