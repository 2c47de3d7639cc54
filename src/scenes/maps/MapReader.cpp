/*
 * Turns a parsed JSON document into map data and collects problems, each with a path to the place,
 * instead of stopping at the first one. Small typed readers fetch a member, check its type and
 * range and write their output only on success, so an unusable field keeps its default. The
 * section readers combine these with a shared list walker, and the top-level read runs them in a
 * fixed order, because zones inherit the track number read earlier. The returned map is filled in
 * as far as possible and does not show by itself whether the document was valid; the collected
 * problems do.
 */
#include "scenes/maps/MapReader.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace maps {

namespace {

// These two build paths such as /roads/3/points/0, one step by key and the next by index.
std::string at(const std::string& path, const char* key) { return path + "/" + key; }
std::string at(const std::string& path, size_t i) { return path + "/" + std::to_string(i); }

// Numbers beyond these are typos; refusing them keeps every loop of the builder bounded.
constexpr double MaxNumber = 1e6;
constexpr double MaxCoordinate = 1e5;  // metres from the origin

// is_number() has to come first, since get<double>() throws on a string or an object. The limit
// itself is allowed, on both sides of zero.
bool finite(const nlohmann::json& v, double limit = MaxNumber) {
    return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= limit;
}

}  // namespace

void MapReader::problem(const std::string& path, const std::string& message) { problems_.push_back({path, message}); }

// The result points into the document, so it is valid only while that lives unchanged. A parent
// that is not an object is treated as lacking the key: a required field is reported, an optional
// one passes silently. Callers can therefore use this on list entries without checking their type
// first. A JSON null counts as present and is left to the caller's type check.
const nlohmann::json* MapReader::member(const json& obj, const std::string& path, const char* key, bool required) {
    if (obj.is_object()) {
        auto it = obj.find(key);
        if (it != obj.end()) return &*it;
    }
    if (required) problem(at(path, key), "missing field");
    return nullptr;
}

// Returns true only when the field was there and accepted. Callers chain a range test with && on
// that, so the test runs on a value from the file and not on a default.
bool MapReader::number(const json& obj, const std::string& path, const char* key, float& out, bool required) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_number()) {
        problem(at(path, key), "expected a number");
        return false;
    }
    if (!finite(*v)) {
        problem(at(path, key), "out of range");
        return false;
    }
    out = v->get<float>();
    return true;
}

// A number written as 3.0 is a float to the JSON library and is refused. The limit of one million
// from finite() also keeps the conversion to int from overflowing.
bool MapReader::integer(const json& obj, const std::string& path, const char* key, int& out, bool required) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_number_integer()) {
        problem(at(path, key), "expected a whole number");
        return false;
    }
    if (!finite(*v)) {
        problem(at(path, key), "out of range");
        return false;
    }
    out = v->get<int>();
    return true;
}

// A flag is always optional, so absence is no problem and out keeps the value it came with.
bool MapReader::boolean(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = member(obj, path, key, false);
    if (!v) return false;
    if (!v->is_boolean()) {
        problem(at(path, key), "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool MapReader::text(const json& obj, const std::string& path, const char* key, std::string& out, bool required) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_string()) {
        problem(at(path, key), "expected a text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

// The second entry is the map's z but is stored in y, which is why ground sizes are tested through
// .y further down. Type and range are checked apart to give different messages.
bool MapReader::vec2(const json& v, const std::string& path, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        problem(path, "expected [x, z]");
        return false;
    }
    if (!finite(v[0], MaxCoordinate) || !finite(v[1], MaxCoordinate)) {
        problem(path, "out of range");
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// The coordinate limit applies to whatever is read through here, box sizes and colours included.
bool MapReader::vec3(const json& v, const std::string& path, Vec3& out) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        problem(path, "expected [x, y, z]");
        return false;
    }
    if (!finite(v[0], MaxCoordinate) || !finite(v[1], MaxCoordinate) || !finite(v[2], MaxCoordinate)) {
        problem(path, "out of range");
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

bool MapReader::vec2Member(const json& obj, const std::string& path, const char* key, Vec2& out, bool required) {
    const json* v = member(obj, path, key, required);
    return v && vec2(*v, at(path, key), out);
}

// Checks that the member is a list, then calls f with each element and its indexed path, in file
// order. The element's own type is left to f. A return inside a callback skips only that element,
// as the loop has no way to be stopped early. The body lives in this source file, so another file
// could not use it without an explicit instantiation here.
template <class F>
void MapReader::array(const json& obj, const std::string& path, const char* key, bool required, F&& f) {
    const json* v = member(obj, path, key, required);
    if (!v) return;
    if (!v->is_array()) {
        problem(at(path, key), "expected a list");
        return;
    }
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        const std::string p = at(at(path, key), i);
        f(e, p);
    }
}

// Origin, size and cell size are required even when explicit rows are given. The range checks look
// at whatever t holds, so a field that could not be read is judged by its default.
TerrainData MapReader::terrain(const json& j, const std::string& path) {
    TerrainData t;
    if (!j.is_object()) {
        problem(path, "expected an object");
        return t;
    }
    vec2Member(j, path, "origin", t.origin, true);
    vec2Member(j, path, "size", t.size, true);
    number(j, path, "cellSize", t.cellSize, true);
    number(j, path, "baseHeight", t.baseHeight, false);
    if (t.size.x <= 0.0f || t.size.y <= 0.0f) problem(at(path, "size"), "must be positive");
    // The sample count is worked out only once the cell size is known to lie between 0.5 and 50,
    // so the division cannot be by zero. A side of 1000 m with cells of 0.5 m comes to 2000.
    if (t.cellSize < 0.5f || t.cellSize > 50.0f) problem(at(path, "cellSize"), "must be between 0.5 and 50");
    else if (t.size.x / t.cellSize > float(MaxTerrainSamples) || t.size.y / t.cellSize > float(MaxTerrainSamples))
        problem(at(path, "size"), "more than " + std::to_string(MaxTerrainSamples) + " samples a side");
    // A faulty hill is still appended, with defaults for what could not be read. Most lists here
    // do the same, which keeps positions in the result equal to the indices in the file;
    // checkMapLimits builds its paths from those positions.
    array(j, path, "hills", false, [&](const json& e, const std::string& p) {
        HillFeature h;
        vec2Member(e, p, "centre", h.centre, true);
        number(e, p, "radius", h.radius, true);
        number(e, p, "height", h.height, true);
        if (h.radius <= 0.0f) problem(at(p, "radius"), "must be positive");
        t.hills.push_back(h);
    });
    array(j, path, "flats", false, [&](const json& e, const std::string& p) {
        FlatArea f;
        vec2Member(e, p, "min", f.min, true);
        vec2Member(e, p, "max", f.max, true);
        number(e, p, "height", f.height, false);
        number(e, p, "blend", f.blend, false);
        if (f.max.x <= f.min.x || f.max.y <= f.min.y) problem(p, "max must be beyond min");
        if (f.blend < 0.0f) problem(at(p, "blend"), "must not be negative");
        t.flats.push_back(f);
    });
    array(j, path, "rows", false, [&](const json& e, const std::string& p) {
        std::vector<float> row;
        if (!e.is_array()) {
            problem(p, "expected a list of heights");
            return;
        }
        for (size_t i = 0; i < e.size(); ++i) {
            // A bad height becomes 0 so that the row keeps its length. Dropping it would report
            // the same mistake a second time, as rows of differing length.
            if (!finite(e[i], MaxCoordinate)) {
                problem(at(p, i), "expected a height");
                row.push_back(0.0f);
            } else {
                row.push_back(e[i].get<float>());
            }
        }
        // The first stored row sets the width. A row that differs is reported but still stored.
        if (!t.rows.empty() && row.size() != t.rows.front().size()) problem(p, "rows differ in length");
        // Rows that are too long or too many are dropped, which keeps the stored grid within
        // MaxTerrainSamples on both sides.
        if (row.size() > size_t(MaxTerrainSamples) || t.rows.size() >= size_t(MaxTerrainSamples)) {
            problem(p, "more than " + std::to_string(MaxTerrainSamples) + " samples a side");
            return;
        }
        t.rows.push_back(std::move(row));
    });
    // No rows at all is fine, since they are optional. Once given, they must span at least one
    // cell, which takes 2 by 2 heights.
    if (!t.rows.empty() && (t.rows.size() < 2 || t.rows.front().size() < 2))
        problem(at(path, "rows"), "needs at least 2 rows of 2 heights");
    return t;
}

RoadData MapReader::road(const json& j, const std::string& path) {
    RoadData r;
    if (!j.is_object()) {
        problem(path, "expected an object");
        return r;
    }
    text(j, path, "name", r.name, false);
    integer(j, path, "lanes", r.lanes, true);
    number(j, path, "width", r.width, true);
    number(j, path, "pavement", r.pavement, false);
    boolean(j, path, "closed", r.closed);
    boolean(j, path, "carPark", r.carPark);
    if (r.lanes < 1 || r.lanes > 4) problem(at(path, "lanes"), "must be 1 to 4 per direction");
    // Lanes are counted per direction and need 2.5 m each: 2 lanes make 4 in all and at least 10
    // m. The max() keeps a lane count of zero or less, already reported above, from lowering the
    // minimum to nothing.
    if (r.width < 2.5f * float(2 * std::max(r.lanes, 1))) problem(at(path, "width"), "too narrow for its lanes");
    if (r.width > 60.0f) problem(at(path, "width"), "wider than 60 m");
    if (r.pavement < 0.0f || r.pavement > 8.0f) problem(at(path, "pavement"), "must be 0 to 8 m");
    array(j, path, "points", true, [&](const json& e, const std::string& p) {
        RoadPoint pt;
        // Two entries are a ground point and leave the height at its default; three are [x, y, z]
        // with y as the height. Anything else goes to vec3(), so the message then asks for the
        // long form.
        if (e.is_array() && e.size() == 2) {
            Vec2 v;
            if (vec2(e, p, v)) pt.xz = v;
        } else {
            Vec3 v;
            if (vec3(e, p, v)) {
                pt.xz = {v.x, v.z};
                pt.height = v.y;
            }
        }
        // Added even when unreadable, so that later points keep their index and the test below
        // counts the points listed, not just the good ones.
        r.points.push_back(pt);
    });
    // A missing list has been reported by array() already; contains() avoids a second message
    // about it.
    if (r.points.size() < 2 && j.contains("points")) problem(at(path, "points"), "a road needs at least 2 points");
    return r;
}

// The size is optional, and the positive test then applies to the default. A faulty box is still
// returned, with its problems recorded.
ZoneBox MapReader::zoneBox(const json& j, const std::string& path) {
    ZoneBox b;
    if (!j.is_object()) {
        problem(path, "expected an object");
        return b;
    }
    vec2Member(j, path, "position", b.centre, true);
    number(j, path, "yaw", b.yaw, false);
    if (const json* s = member(j, path, "size", false)) vec3(*s, at(path, "size"), b.size);
    if (b.size.x <= 0.0f || b.size.y <= 0.0f || b.size.z <= 0.0f) problem(at(path, "size"), "must be positive");
    return b;
}

// Only a top-level value that is not an object ends the reading early; otherwise the later
// sections are read whatever went wrong before them. The problem list is not cleared here, so a
// second document read with the same reader adds to the problems of the first.
MapData MapReader::read(const json& doc) {
    MapData map;
    if (!doc.is_object()) {
        problem("", "expected an object at the top");
        return map;
    }
    text(doc, "", "name", map.name, true);
    integer(doc, "", "scene", map.scene, true);
    integer(doc, "", "track", map.track, true);
    // The range test runs only when number() has accepted a value, so leaving the field out is
    // never a problem.
    if (number(doc, "", "fuelRunMinimumKm", map.fuelRunMinimumKm, false) &&
        !(map.fuelRunMinimumKm >= 0.0f && map.fuelRunMinimumKm <= 100.0f))
        problem("/fuelRunMinimumKm", "must be 0 to 100 km");
    if (number(doc, "", "referenceDistanceKm", map.referenceDistanceKm, false) &&
        !(map.referenceDistanceKm >= 0.1f && map.referenceDistanceKm <= 1000.0f))
        problem("/referenceDistanceKm", "must be 0.1 to 1000 km");
    activityList(doc, map);
    raceTimes(doc, map);
    if (const json* t = member(doc, "", "terrain", true)) map.terrain = terrain(*t, "/terrain");
    array(doc, "", "roads", true, [&](const json& e, const std::string& p) { map.roads.push_back(road(e, p)); });
    array(doc, "", "junctions", false, [&](const json& e, const std::string& p) {
        JunctionData jd;
        vec2Member(e, p, "position", jd.position, true);
        // Read into a local so that jd.lights is set only when the file gives a proper true or
        // false, and otherwise keeps its initial state.
        bool lights = false;
        if (boolean(e, p, "lights", lights)) jd.lights = lights;
        map.junctions.push_back(jd);
    });
    array(doc, "", "nodes", false, [&](const json& e, const std::string& p) {
        NodeData n;
        text(e, p, "id", n.id, true);
        if (const json* v = member(e, p, "position", true)) {
            // Takes the same two forms as a road point, but the fallback is the other way round:
            // anything without exactly three entries goes to vec2(), whose message asks for [x,
            // z].
            if (v->is_array() && v->size() == 3) {
                Vec3 q;
                if (vec3(*v, at(p, "position"), q)) {
                    n.position = {q.x, q.z};
                    n.height = q.y;
                }
            } else {
                vec2(*v, at(p, "position"), n.position);
            }
        }
        text(e, p, "next", n.next, false);
        array(e, p, "connected", false, [&](const json& c, const std::string& cp) {
            if (!c.is_string()) problem(cp, "expected a node id");
            else n.connected.push_back(c.get<std::string>());
        });
        map.nodes.push_back(n);
    });
    array(doc, "", "buildings", false, [&](const json& e, const std::string& p) {
        BuildingData b;
        vec2Member(e, p, "position", b.centre, true);
        vec2Member(e, p, "size", b.size, true);
        number(e, p, "height", b.height, true);
        number(e, p, "yaw", b.yaw, false);
        if (const json* c = member(e, p, "colour", false)) vec3(*c, at(p, "colour"), b.colour);
        if (b.size.x <= 0.0f || b.size.y <= 0.0f || b.height <= 0.0f) problem(p, "size and height must be positive");
        // A coarse bound. checkMapLimits is stricter, with 300 m for the height and 500 m for a
        // side.
        if (b.size.x > 1000.0f || b.size.y > 1000.0f || b.height > 1000.0f) problem(p, "larger than 1 km");
        map.buildings.push_back(b);
    });
    array(doc, "", "trees", false, [&](const json& e, const std::string& p) {
        TreeData t;
        // A bare [x, z] is shorthand for a tree of default height; the object form can set the
        // height as well.
        if (e.is_array()) {
            vec2(e, p, t.position);
        } else {
            vec2Member(e, p, "position", t.position, true);
            number(e, p, "height", t.height, false);
        }
        map.trees.push_back(t);
    });
    array(doc, "", "furniture", false, [&](const json& e, const std::string& p) {
        FurnitureData f;
        std::string kind;
        // An unknown kind is reported and the piece is still added with its default kind. Zones
        // and starts treat theirs the same way.
        if (text(e, p, "kind", kind, true)) {
            if (kind == "lamp") f.kind = FurnitureData::Kind::Lamp;
            else if (kind == "bench") f.kind = FurnitureData::Kind::Bench;
            else problem(at(p, "kind"), "unknown kind \"" + kind + "\" (lamp, bench)");
        }
        vec2Member(e, p, "position", f.position, true);
        number(e, p, "yaw", f.yaw, false);
        map.furniture.push_back(f);
    });
    array(doc, "", "kerbs", false, [&](const json& e, const std::string& p) {
        KerbData k;
        // Unreadable points are left out here, unlike those of a road. A kerb with two points of
        // which one is bad therefore also gets the message about needing 2.
        array(e, p, "points", true, [&](const json& q, const std::string& qp) {
            Vec2 v;
            if (vec2(q, qp, v)) k.points.push_back(v);
        });
        if (k.points.size() < 2) problem(at(p, "points"), "needs at least 2 points");
        // The message spells out the bounds as text, so it has to change together with
        // MinKerbWidth and MaxKerbWidth.
        if (number(e, p, "width", k.width, false) && !(k.width >= MinKerbWidth && k.width <= MaxKerbWidth))
            problem(at(p, "width"), "must be 0.3 to 3 m");
        map.kerbs.push_back(k);
    });
    if (const json* g = member(doc, "", "gasStation", false)) {
        GasStationData gs;
        vec2Member(*g, "/gasStation", "position", gs.position, true);
        number(*g, "/gasStation", "heading", gs.heading, false);
        integer(*g, "/gasStation", "pumps", gs.pumps, false);
        // Also applied when pumps was left out, so the default has to lie between 1 and 8 too.
        if (gs.pumps < 1 || gs.pumps > 8) problem("/gasStation/pumps", "must be 1 to 8");
        if (const json* z = member(*g, "/gasStation", "zone", true)) gs.zone = zoneBox(*z, "/gasStation/zone");
        map.gasStation = gs;
    }
    array(doc, "", "zones", false, [&](const json& e, const std::string& p) {
        ZoneData z;
        std::string kind;
        if (text(e, p, "kind", kind, true)) {
            if (kind == "challenge") z.kind = ZoneData::Kind::Challenge;
            else if (kind == "parking") z.kind = ZoneData::Kind::Parking;
            else problem(at(p, "kind"), "unknown kind \"" + kind + "\" (challenge, parking)");
        }
        z.box = zoneBox(e, p);
        // The map's track is the default and the zone's own field may replace it. This depends on
        // the top-level track having been read before the zones.
        z.track = map.track;
        integer(e, p, "track", z.track, false);
        if (const json* st = member(e, p, "start", false)) {
            const std::string sp = at(p, "start");
            StartPoint s;
            if (!st->is_object()) problem(sp, "expected an object");
            else if (vec2Member(*st, sp, "position", s.position, true)) {
                number(*st, sp, "heading", s.heading, false);
                z.start = s;
            }
        }
        map.zones.push_back(z);
    });
    array(doc, "", "starts", true, [&](const json& e, const std::string& p) {
        StartPoint s;
        std::string kind;
        if (text(e, p, "kind", kind, true)) {
            if (kind == "normal") s.kind = StartPoint::Kind::Normal;
            else if (kind == "race") s.kind = StartPoint::Kind::Race;
            else if (kind == "drag") s.kind = StartPoint::Kind::Drag;
            else if (kind == "parking") s.kind = StartPoint::Kind::Parking;
            else problem(at(p, "kind"), "unknown kind \"" + kind + "\" (normal, race, drag, parking)");
        }
        vec2Member(e, p, "position", s.position, true);
        number(e, p, "heading", s.heading, false);
        map.starts.push_back(s);
    });
    extras(doc, map);
    return map;
}

// Giving the list at all switches from the default activities to exactly those named: the flags
// are cleared first, then the named ones are set. An empty list therefore leaves all of them off,
// and naming one twice changes nothing.
void MapReader::activityList(const json& doc, MapData& map) {
    if (!member(doc, "", "activities", false)) return;
    map.activities.fill(false);
    map.activitiesListed = true;
    array(doc, "", "activities", false, [&](const json& e, const std::string& p) {
        const std::string name = e.is_string() ? e.get<std::string>() : std::string();
        // Codes start at 1, so entry 0 of the names is not looked at. The return ends the callback
        // for this one entry; the next is still read.
        for (int code = 1; code <= ActivityCodes; ++code)
            if (name == ActivityNames[size_t(code)]) {
                map.activities[size_t(code)] = true;
                return;
            }
        std::string known;
        // Joins the names with commas for the message, straight from ActivityNames, so the text
        // follows when an activity is added.
        for (int code = 1; code <= ActivityCodes; ++code) known += std::string(code > 1 ? ", " : "") + ActivityNames[size_t(code)];
        problem(p, "unknown activity" + (name.empty() ? std::string() : " \"" + name + "\"") + " (" + known + ")");
    });
}

// All or nothing: the times gather in a local array and reach the map only after the last has
// passed. Any problem leaves the map's defaults whole, never a mixture of both.
void MapReader::raceTimes(const json& doc, MapData& map) {
    const json* v = member(doc, "", "raceTimes", false);
    if (!v) return;
    if (!v->is_array() || v->size() != map.raceTimes.size()) {
        problem("/raceTimes", "expected a list of four race times in seconds");
        return;
    }
    std::array<float, 4> times{};
    for (size_t i = 0; i < times.size(); ++i) {
        const json& t = (*v)[i];
        // Zero is refused, 36000 is accepted. The type test stands before get<float>(), which
        // would throw on a string.
        if (!t.is_number() || !finite(t) || t.get<float>() <= 0.0f || t.get<float>() > 36000.0f) {
            problem(at("/raceTimes", i), "expected a time of 0 to 36000 seconds");
            return;
        }
        times[i] = t.get<float>();
        // Equal times are refused as well: 60, 70, 70, 90 fails at index 2.
        if (i > 0 && !(times[i] > times[i - 1])) {
            problem(at("/raceTimes", i), "race times must rise from the first to the last");
            return;
        }
    }
    map.raceTimes = times;
}

// Continues read() with sections that are all optional, though some of them require certain fields
// once they are present.
void MapReader::extras(const json& doc, MapData& map) {
    array(doc, "", "checkpoints", false, [&](const json& e, const std::string& p) {
        CheckpointData c;
        c.box = zoneBox(e, p);
        boolean(e, p, "finishLine", c.finishLine);
        map.checkpoints.push_back(c);
    });
    if (const json* d = member(doc, "", "dragStrip", false)) {
        const std::string p = "/dragStrip";
        // Written straight into the map, and marked present before its fields are read, so a strip
        // with problems still counts as present.
        DragStripData& s = map.dragStrip;
        s.present = true;
        if (const json* z = member(*d, p, "startLine", true)) s.startLine = zoneBox(*z, p + "/startLine");
        if (const json* z = member(*d, p, "startPosition", true)) s.startPosition = zoneBox(*z, p + "/startPosition");
        if (const json* z = member(*d, p, "finishLine", true)) s.finishLine = zoneBox(*z, p + "/finishLine");
        vec2Member(*d, p, "opponentStart", s.opponentStart, true);
        number(*d, p, "heading", s.heading, false);
    }
    array(doc, "", "parkingSpaces", false, [&](const json& e, const std::string& p) {
        ParkingSpaceData s;
        vec2Member(e, p, "position", s.centre, true);
        number(e, p, "yaw", s.yaw, false);
        vec2Member(e, p, "size", s.size, false);
        map.parkingSpaces.push_back(s);
    });
    // array() goes on calling the callback for entries past the cap. The flag keeps that to one
    // problem for the whole list instead of one per extra gateway.
    bool tooMany = false;
    array(doc, "", "gateways", false, [&](const json& e, const std::string& p) {
        if (map.gateways.size() == MaxGateways) {
            if (!tooMany) problem("/gateways", "more than " + std::to_string(MaxGateways) + " gateways");
            tooMany = true;
            return;
        }
        GatewayData g;
        vec2Member(e, p, "position", g.position, true);
        number(e, p, "heading", g.heading, false);
        text(e, p, "target", g.target, false);
        if (const json* s = member(e, p, "size", false)) {
            vec3(*s, at(p, "size"), g.size);
            // If vec3() refused the value, g.size still holds its default here. A size that was
            // read but is out of bounds is put back to that default after the report. Exactly 50 m
            // is allowed.
            if (g.size.x <= 0.0f || g.size.y <= 0.0f || g.size.z <= 0.0f || g.size.x > 50.0f || g.size.y > 50.0f ||
                g.size.z > 50.0f) {
                problem(at(p, "size"), "each side must be more than 0 and at most 50 m");
                g.size = GatewayData{}.size;
            }
        }
        map.gateways.push_back(g);
    });
    if (const json* t = member(doc, "", "traffic", false)) map.traffic = traffic(*t, "/traffic");
    array(doc, "", "pedestrianPaths", false, [&](const json& e, const std::string& p) {
        PathData path;
        array(e, p, "points", true, [&](const json& q, const std::string& qp) {
            Vec2 v;
            if (vec2(q, qp, v)) path.points.push_back(v);
        });
        map.pedestrianPaths.push_back(path);
    });
    array(doc, "", "chatGroups", false, [&](const json& e, const std::string& p) {
        ChatGroupData g;
        vec2Member(e, p, "focus", g.focus, true);
        array(e, p, "places", true, [&](const json& q, const std::string& qp) {
            Vec2 v;
            if (vec2(q, qp, v)) g.places.push_back(v);
        });
        map.chatGroups.push_back(g);
    });
    array(doc, "", "crossings", false, [&](const json& e, const std::string& p) { map.crossings.push_back(zoneBox(e, p)); });
    array(doc, "", "walkable", false, [&](const json& e, const std::string& p) {
        WalkableAreaData a;
        array(e, p, "points", true, [&](const json& q, const std::string& qp) {
            Vec2 v;
            if (vec2(q, qp, v)) a.points.push_back(v);
        });
        // Three corners are the least that enclose an area. Corners that could not be read were
        // left out and do not count.
        if (a.points.size() < 3) problem(at(p, "points"), "needs at least 3 corners");
        map.walkable.push_back(a);
    });
    if (const json* peds = member(doc, "", "pedestrians", false)) {
        // Read into a local that starts from the default, so a pool size out of range is reported
        // without ever reaching the map.
        int pool = map.pedestrians.poolSize;
        integer(*peds, "/pedestrians", "poolSize", pool, false);
        if (pool < 0 || pool > MaxPedestrianPool)
            problem("/pedestrians/poolSize", "must be 0 to " + std::to_string(MaxPedestrianPool));
        else
            map.pedestrians.poolSize = pool;
    }
}

TrafficData MapReader::traffic(const json& j, const std::string& path) {
    TrafficData t;
    if (!j.is_object()) {
        problem(path, "expected an object");
        return t;
    }
    std::string type;
    if (text(j, path, "spawnType", type, false)) {
        if (type == "manual") t.spawnType = TrafficData::SpawnType::Manual;
        else if (type == "auto") t.spawnType = TrafficData::SpawnType::Auto;
        else problem(at(path, "spawnType"), "unknown spawn type \"" + type + "\" (manual, auto)");
    }
    // By now the value is already stored in t, so it is clamped after the report: -5 becomes 0. A
    // pool size that was left out is not tested.
    if (integer(j, path, "poolSize", t.poolSize, false) && (t.poolSize < 0 || t.poolSize > MaxTrafficPool)) {
        problem(at(path, "poolSize"), "must be 0 to " + std::to_string(MaxTrafficPool) + " cars");
        t.poolSize = std::clamp(t.poolSize, 0, MaxTrafficPool);
    }
    if (const json* cars = member(j, path, "cars", false)) {
        const std::string cp = at(path, "cars");
        if (!cars->is_array()) {
            problem(cp, "expected a list of car numbers");
        } else if (cars->empty()) {
            problem(cp, "lists no car (leave it out for all nine)");
        } else if (cars->size() > size_t(MaxTrafficCarEntries)) {
            problem(cp, "more than " + std::to_string(MaxTrafficCarEntries) + " entries");
        } else {
            // Cleared only once the list as a whole is acceptable, so a rejected or missing list
            // keeps the default cars. Single entries that fail are left out, and repeated numbers
            // are kept.
            t.cars.clear();
            for (size_t i = 0; i < cars->size(); ++i) {
                const json& c = (*cars)[i];
                // Compared as long long before the conversion to int. A number such as 4294967296
                // could otherwise shrink to 0 and pass for a catalogue car.
                if (!c.is_number_integer()) problem(at(cp, i), "expected a car number");
                else if (c.get<long long>() < 0 || c.get<long long>() >= CatalogueCars)
                    problem(at(cp, i), "not a catalogue car (0 to " + std::to_string(CatalogueCars - 1) + ")");
                else t.cars.push_back(c.get<int>());
            }
        }
    }
    // number() has already stored the value when the range test fails, so it has to be overwritten
    // with a usable rate. The bounds in the message are plain text and must follow MinSpawnRate
    // and MaxSpawnRate.
    if (number(j, path, "spawnRate", t.spawnRate, false) && !(t.spawnRate >= MinSpawnRate && t.spawnRate <= MaxSpawnRate)) {
        problem(at(path, "spawnRate"), "must be a positive number of seconds (0.02 to 60)");
        t.spawnRate = 0.19f;
    }
    bool tooMany = false;
    array(j, path, "removalZones", false, [&](const json& e, const std::string& p) {
        // Works like the gateway cap: the list stops growing at the maximum, and the surplus is
        // reported once, against the list and not against an entry.
        if (t.removalZones.size() == MaxRemovalZones) {
            if (!tooMany) problem(at(path, "removalZones"), "more than " + std::to_string(MaxRemovalZones) + " zones");
            tooMany = true;
            return;
        }
        t.removalZones.push_back(zoneBox(e, p));
    });
    return t;
}

}  // namespace maps
