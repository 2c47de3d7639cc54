/*
 * Turns map text into MapData and gathers what is wrong with it as a list of problems. loadMap
 * gets the text from readMapFile and passes it to checkMap, which runs parseMap and validates only
 * a map that parsed. checkMap can return a map together with problems, so its callers must look at
 * both, while loadMap gives a map only when the list is empty.
 */
#include "scenes/maps/MapData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "scenes/maps/MapLimits.h"
#include "scenes/maps/MapReader.h"
#include "scenes/maps/MapValidation.h"

namespace maps {

// The first start of the kind in file order wins, null if there is none. The pointer reaches into
// `starts`, so it dies when that vector reallocates or the map goes.
const StartPoint* MapData::start(StartPoint::Kind kind) const {
    for (const StartPoint& s : starts)
        if (s.kind == kind) return &s;
    return nullptr;
}

// Unit length with no vertical part, so dot products with it are metres along the heading.
Vec3 headingDirection(float headingDegrees) {
    const float r = glm::radians(headingDegrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

std::string mapsFolder() { return std::string(TARMAC_ASSET_DIR) + "/maps"; }

namespace {

// Line and column (1-based) of a byte offset, for parse errors.
std::pair<size_t, size_t> lineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// Accepts both slash styles; a path without a slash comes back whole.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<MapData> parseMap(const std::string& text, const std::string& file, std::vector<Problem>& problems) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const auto [line, col] = lineColumn(text, e.byte);
        std::string what = e.what();
        // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, ...: "; keep the reason.
        const size_t colon = what.rfind(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        problems.push_back({"", "malformed JSON at line " + std::to_string(line) + ", column " +
                                    std::to_string(col) + ": " + what});
        return std::nullopt;
    } catch (const std::exception& e) {
        problems.push_back({"", std::string("unreadable JSON: ") + e.what()});
        return std::nullopt;
    }
    try {
        MapReader reader(problems);
        MapData map = reader.read(doc);
        map.file = baseName(file);
        return map;
    } catch (const std::exception& e) {
        // The reader checks every type before it converts; this is a last guard.
        problems.push_back({"", std::string("unexpected error: ") + e.what()});
        return std::nullopt;
    }
}

bool readMapFile(const std::string& path, std::string& text, std::string& error) {
    // With an error code these filesystem calls report failure through it instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open " + path;
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // Checked before the buffer below is allocated, so an oversized file costs no memory.
    if (ec || size > MapLimits::FileBytes) {
        error = "beyond the map limits: the file is larger than " + std::to_string(MapLimits::FileBytes >> 20) + " MB";
        return false;
    }
    // Binary mode keeps line endings untranslated, so the bytes read match the measured size.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    text.assign(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // If the file shrank since it was measured, this cuts off the unused zero bytes.
    text.resize(size_t(in.gcount()));
    return true;
}

std::optional<MapData> checkMap(const std::string& text, const std::string& file, std::vector<Problem>& problems) {
    std::optional<MapData> map = parseMap(text, file, problems);
    if (map) {
        const std::vector<Problem> more = validateMap(*map);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return map;
}

std::optional<MapData> loadMap(const std::string& path, std::vector<Problem>* problemsOut) {
    const std::string file = baseName(path);
    std::vector<Problem> problems;
    std::string text, error;
    std::optional<MapData> map;
    if (!readMapFile(path, text, error))
        problems.push_back({"", error});
    else
        map = checkMap(text, path, problems);
    for (const Problem& p : problems)
        engine::log::warn("map", file + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message);
    // Replaces the caller's list, where parseMap and checkMap append to theirs; a clean load
    // therefore empties it.
    if (problemsOut) *problemsOut = problems;
    if (!problems.empty()) return std::nullopt;
    return map;
}

}  // namespace maps
