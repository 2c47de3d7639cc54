/*
 * Turns experience into a level and large numbers into short labels; asking for the level label
 * also writes the new level to the store.
 */
#include "state/Progression.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace progression {

float getLevel(float xp) {
    if (!std::isfinite(xp)) {
        engine::log::warn("progression", "experience is not a finite number; level 0");
        return 0.0f;
    }
    // Halves decide the borders: 99 XP gives 0.5, which goes to the even 0, while 199 gives 1.5,
    // which goes to 2.
    return fmt::roundHalfEven((xp - 49.0f) / 100.0f);
}

std::string formatShortNumber(float x) {
    // The tests are strict and run from the largest down, so exactly 1,000,000,000 falls through
    // and reads "1,000.0M".
    if (x > 1000000000.0f) return fmt::grouped1(x / 1000000000.0f) + "B";
    if (x > 999999.0f) return fmt::grouped1(x / 1000000.0f) + "M";
    if (x > 999.0f) return fmt::grouped1(x / 1000.0f) + "K";
    return fmt::general(x);
}

std::string playerXpSet(const engine::Prefs& prefs) { return formatShortNumber(prefs.getFloat(keys::XP)); }

std::string playerLvlSet(engine::Prefs& prefs) {
    const float shown = prefs.getFloat(keys::Level);
    prefs.setFloat(keys::Level, getLevel(prefs.getFloat(keys::XP)));
    return formatShortNumber(shown);
}

}  // namespace progression
