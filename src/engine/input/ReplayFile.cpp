/*
 * Loads the text of an input recording and turns it into events for playback. read() returns an
 * empty string on success and otherwise the reason for refusing, with the text going into the
 * caller's buffer. parse() then walks that text line by line, checks the header, hands the
 * remaining lines to parseInputEvent() and returns the events in frame order. Neither keeps state
 * between calls.
 */
#include "engine/input/ReplayFile.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// With 25 bad lines, the first 20 are logged one by one and a closing line counts the other 5.
constexpr int MaxReportedBadLines = 20;

// Carriage returns go from the end only, so CRLF files parse like LF ones.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

}  // namespace

std::string ReplayFile::read(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "cannot open the replay file '" + path.string() + "'";
    if (!std::filesystem::is_regular_file(status))
        return "the replay file '" + path.string() + "' is not a regular file";
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxBytes)
        return "the replay file '" + path.string() + "' is larger than " + std::to_string(MaxBytes >> 20) + " MB";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open the replay file '" + path.string() + "'";
    // Read no more than the limit even if the file grows meanwhile.
    text.assign(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // The file may have shrunk since its size was taken: drop the zero padding that read() did not
    // overwrite.
    text.resize(size_t(in.gcount()));
    return {};
}

std::vector<ParsedInputEvent> ReplayFile::parse(std::string_view text, const std::string& name, bool& ok) {
    ok = true;
    std::vector<ParsedInputEvent> events;
    int lineNo = 0;
    int bad = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline gives npos: the whole rest was the line, and the emptied
        // view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        if (lineNo == 1) {
            if (line == kInputRecordingHeader) continue;
            // A header that begins alike but differs further on stops the parse; another first
            // line only draws a warning and then goes through the steps below.
            if (line.starts_with("tarmac-input")) {
                log::warn("input", name + ": unsupported recording format '" + std::string(line.substr(0, 80)) +
                                       "' (this build reads '" + std::string(kInputRecordingHeader) +
                                       "'); nothing replayed");
                ok = false;
                return {};
            }
            log::warn("input", name + ":1: missing the '" + std::string(kInputRecordingHeader) + "' header; reading on");
        }
        if (line.empty() || line.front() == '#') continue;
        std::string error;
        if (auto e = parseInputEvent(line, error))
            events.push_back(std::move(*e));
        else if (++bad <= MaxReportedBadLines)
            log::warn("input", name + ":" + std::to_string(lineNo) + ": " + error + "; line skipped");
    }
    if (bad > MaxReportedBadLines)
        log::warn("input", name + ": " + std::to_string(bad - MaxReportedBadLines) + " more bad lines skipped");
    // A hand-edited file may list frames out of order; keep each frame's own order.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return events;
}

}  // namespace engine
