#include "scenes/maps/MapData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "scenes/maps/MapReader.h"

namespace maps {

const StartPoint* MapData::start(StartPoint::Kind kind) const {
    for (const StartPoint& s : starts)
        if (s.kind == kind) return &s;
    return nullptr;
}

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

std::optional<MapData> loadMap(const std::string& path) {
    const std::string file = baseName(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log::warn("map", file + ": cannot open " + path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<Problem> problems;
    std::optional<MapData> map = parseMap(ss.str(), path, problems);
    for (const Problem& p : problems)
        engine::log::warn("map", file + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message);
    if (!problems.empty()) return std::nullopt;
    return map;
}

}  // namespace maps
