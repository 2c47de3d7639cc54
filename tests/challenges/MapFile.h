#pragma once
// Writes a map text to a file of its own, for the tests that load a map the game does
// not ship (a broken one).
#include <filesystem>
#include <fstream>
#include <string>

namespace challengestest {

inline std::string writeMapFile(const std::filesystem::path& dir, const std::string& text,
                                const char* name = "test_map.json") {
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace challengestest
