/*
 * Works out the data folder from the environment on first use and keeps it in one process-wide
 * path.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace engine::platform {
namespace {
std::filesystem::path gFolder;
}

std::filesystem::path defaultDataFolder() {
    // An empty variable counts as unset; otherwise the path would be relative, just "tarmac".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tarmac";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarmac";
    return std::filesystem::current_path() / "tarmac-data";
}

const std::filesystem::path& dataFolder() {
    if (gFolder.empty()) gFolder = defaultDataFolder();
    return gFolder;
}

void setDataFolder(const std::filesystem::path& dir) { gFolder = dir; }

}  // namespace engine::platform
