#pragma once
// The command line of the tarmac program.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool dumpPrefs = false;
    bool help = false;
    bool perfOverlay = false;  // windowed: start with the performance overlay shown (F3)
    int scene = 0;
    double seconds = -1.0;  // <0: run until quit
    int fps = 0;            // 0: display rate (windowed) / 60 (headless)
    int quality = -1;       // graphics quality 0..5; <0: the stored choice (or the default)
    double hour = -1.0;     // starts the day-and-night clock at this hour; <0: the stored clock
    std::string dataDir;
    std::string capture;
    std::string testbed;
    std::string record;
    std::string replay;
};

// Parses argv; on a bad option returns nothing and fills `error` with a message.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
