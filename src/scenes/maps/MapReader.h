#pragma once
// Turns a parsed map document into MapData, checking the type of every value before it
// converts it. Each bad or missing value becomes a Problem with its JSON path; reading
// goes on so one pass reports everything.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "scenes/maps/MapData.h"

namespace maps {

class MapReader {
public:
    explicit MapReader(std::vector<Problem>& problems) : problems_(problems) {}

    MapData read(const nlohmann::json& doc);

private:
    using json = nlohmann::json;

    void problem(const std::string& path, const std::string& message);
    // Required and optional members; optional ones keep `out` when absent.
    const json* member(const json& obj, const std::string& path, const char* key, bool required);
    bool number(const json& obj, const std::string& path, const char* key, float& out, bool required);
    bool integer(const json& obj, const std::string& path, const char* key, int& out, bool required);
    bool boolean(const json& obj, const std::string& path, const char* key, bool& out);
    bool text(const json& obj, const std::string& path, const char* key, std::string& out, bool required);
    bool vec2(const json& v, const std::string& path, Vec2& out);
    bool vec3(const json& v, const std::string& path, Vec3& out);
    bool vec2Member(const json& obj, const std::string& path, const char* key, Vec2& out, bool required);
    // An array member (absent optional arrays read as empty); calls f(element, path) for each.
    template <class F>
    void array(const json& obj, const std::string& path, const char* key, bool required, F&& f);

    TerrainData terrain(const json& j, const std::string& path);
    RoadData road(const json& j, const std::string& path);
    ZoneBox zoneBox(const json& j, const std::string& path);
    void extras(const json& doc, MapData& map);
    void activityList(const json& doc, MapData& map);
    void raceTimes(const json& doc, MapData& map);
    TrafficData traffic(const json& j, const std::string& path);

    std::vector<Problem>& problems_;
};

}  // namespace maps
