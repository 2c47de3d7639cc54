#pragma once
// Reading a recorded input file for a replay: only a regular file of a sane size is read
// (a folder, a pipe or a device would block or never end), and its text is parsed into
// events sorted by frame, bad lines skipped with a log line each (up to a limit).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class ReplayFile {
public:
    // Far beyond an hour of play at 60 frames a second.
    static constexpr uintmax_t MaxBytes = 32u << 20;

    // Why `path` cannot be replayed, or empty with its text in `text`.
    static std::string read(const std::filesystem::path& path, std::string& text);
    // The events of a recording's text; `name` labels its log lines. `ok` turns false
    // when the file is of another format (then nothing is returned).
    static std::vector<ParsedInputEvent> parse(std::string_view text, const std::string& name, bool& ok);
};

}  // namespace engine
