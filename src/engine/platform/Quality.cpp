/*
 * Keeps one process-wide quality level, changed only through a range check that leaves the old
 * level in place when a number is refused.
 */
#include "engine/platform/Quality.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::platform {

void Quality::setLevel(int level) {
    if (level < 0 || level >= levelCount) {
        log::warn("quality", "quality level " + std::to_string(level) + " does not exist; keeping " +
                                 std::to_string(level_));
        return;
    }
    if (level != level_) log::info("quality", "quality level " + std::to_string(level));
    level_ = level;
}

void Quality::setRunLevel(int level) {
    runLevelGiven_ = false;
    if (level < 0) return;
    setLevel(level);
    // A refused level, such as 6, leaves level_ as it was, so the comparison gives false.
    runLevelGiven_ = level_ == level;
}

}  // namespace engine::platform
