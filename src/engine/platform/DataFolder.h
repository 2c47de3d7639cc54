#pragma once
// Where the game keeps its save and screenshots: $XDG_DATA_HOME/tarmac, or
// ~/.local/share/tarmac, unless the command line names another folder.
#include <filesystem>

namespace engine::platform {

std::filesystem::path defaultDataFolder();
// The folder in use; set once at start-up.
const std::filesystem::path& dataFolder();
void setDataFolder(const std::filesystem::path& dir);

}  // namespace engine::platform
