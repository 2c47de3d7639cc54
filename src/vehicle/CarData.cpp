/*
 * Turns the JSON car list into a CarCatalogue or into nothing at all. loadCarCatalogue reads the
 * file and parseCarCatalogue walks it, using one ObjectReader per JSON object and one Reader
 * shared by all of them for messages and the success flag. A problem reported through fail()
 * rejects the whole catalogue, while one reported through note() is just logged. Reading goes on
 * after most failures, so a single run can list many problems. Once a car's fields have been read
 * without failure, readCar checks that they agree with each other.
 */
#include "vehicle/CarData.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vehicle {
namespace {

using nlohmann::json;

std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Walks one JSON object, remembering which members were read so that the rest can be
// reported as unknown (usually a misspelt field). Every problem is logged with its path.
class Reader {
public:
    // Keeps a reference to the caller's flag, which therefore has to outlive the reader.
    Reader(const std::string& file, bool& ok) : file_(file), ok_(ok) {}

    void fail(const std::string& path, const std::string& what) {
        engine::log::warn("cars", file_ + ": " + path + ": " + what);
        ok_ = false;
        ++failures_;
    }
    // readCar compares this count before and after a car, which tells whether that car failed; ok_
    // can't, since an earlier car may have cleared it.
    int failures() const { return failures_; }
    // Logs like fail() but leaves the flag and the count alone, so the catalogue is still
    // accepted.
    void note(const std::string& path, const std::string& what) {
        engine::log::warn("cars", file_ + ": " + path + ": " + what);
    }

private:
    std::string file_;
    bool& ok_;
    int failures_ = 0;
};

// Reads the members of one JSON object. The typed methods write to `out` only after every check
// has passed, so a rejected field keeps the value it had. It holds references to the Reader and
// the JSON value, and both must outlive it.
class ObjectReader {
public:
    ObjectReader(Reader& r, const json& j, std::string path) : r_(r), j_(j), path_(std::move(path)) {
        if (!j_.is_object()) {
            r_.fail(path_.empty() ? "/" : path_, "expected an object");
            valid_ = false;
        }
    }
    // The report of unknown fields comes at the end of the scope, when all the expected members
    // have been asked for. An object of the wrong type was reported by the constructor and has no
    // members to go through.
    ~ObjectReader() {
        if (!valid_) return;
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!seen_.count(it.key())) r_.note(path_ + "/" + it.key(), "unknown field, ignored");
    }
    // A copy would report the unknown fields a second time when destroyed.
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    bool valid() const { return valid_; }
    // Doesn't mark the key as read, so an optional member that is present still has to be fetched,
    // or it ends up reported as unknown.
    bool has(const char* key) const { return valid_ && j_.contains(key); }
    std::string pathOf(const char* key) const { return path_ + "/" + key; }

    // The member, or null (and a "missing" report) when absent.
    const json* get(const char* key) {
        if (!valid_) return nullptr;
        // Marked before the type is checked, so a mistyped field is reported once and not again as
        // unknown.
        seen_.insert(key);
        auto it = j_.find(key);
        if (it == j_.end()) {
            r_.fail(pathOf(key), "missing");
            return nullptr;
        }
        return &*it;
    }

    void number(const char* key, float& out, float lo, float hi) {
        const json* v = get(key);
        if (!v) return;
        if (!v->is_number()) return r_.fail(pathOf(key), "expected a number");
        double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return r_.fail(pathOf(key), numberText(d) + " is out of range (" + numberText(lo) + " to " +
                                            numberText(hi) + ")");
        out = float(d);
    }

    void integer(const char* key, int& out, int lo, int hi) {
        const json* v = get(key);
        if (!v) return;
        // A number written as 4.0 is stored as floating point and is refused here.
        if (!v->is_number_integer()) return r_.fail(pathOf(key), "expected a whole number");
        // A huge unsigned value would turn negative in a plain cast: 18446744073709551615 would
        // become -1 and could pass a range that includes it. Capping at 2^62 first keeps it
        // positive and far above any int limit.
        long long n = v->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                    v->get<unsigned long long>(), 1ull << 62))
                                              : v->get<long long>();
        if (n < lo || n > hi)
            return r_.fail(pathOf(key), std::to_string(n) + " is out of range (" + std::to_string(lo) + " to " +
                                            std::to_string(hi) + ")");
        out = int(n);
    }

    void text(const char* key, std::string& out) {
        const json* v = get(key);
        if (!v) return;
        if (!v->is_string()) return r_.fail(pathOf(key), "expected a text");
        std::string s = v->get<std::string>();
        if (s.empty()) return r_.fail(pathOf(key), "must not be empty");
        out = std::move(s);
    }

    // An empty array is accepted. The values are gathered in a local vector, so one bad element
    // leaves `out` as it was, and the message carries the element's index, as in "/firing/2".
    void numbers(const char* key, std::vector<float>& out, size_t maxCount, float lo, float hi) {
        const json* v = get(key);
        if (!v) return;
        if (!v->is_array() || v->size() > maxCount)
            return r_.fail(pathOf(key), "expected an array of at most " + std::to_string(maxCount) + " numbers");
        std::vector<float> r;
        for (size_t i = 0; i < v->size(); ++i) {
            const json& e = (*v)[i];
            const std::string p = pathOf(key) + "/" + std::to_string(i);
            if (!e.is_number()) return r_.fail(p, "expected a number");
            const double d = e.get<double>();
            if (!std::isfinite(d) || d < lo || d > hi)
                return r_.fail(p, numberText(d) + " is out of range (" + numberText(lo) + " to " + numberText(hi) + ")");
            r.push_back(float(d));
        }
        out = std::move(r);
    }

    void vec3(const char* key, engine::Vec3& out, float lo, float hi) {
        const json* v = get(key);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) return r_.fail(pathOf(key), "expected an array of 3 numbers");
        engine::Vec3 r{};
        for (int i = 0; i < 3; ++i) {
            const json& e = (*v)[size_t(i)];
            std::string p = pathOf(key) + "/" + std::to_string(i);
            if (!e.is_number()) return r_.fail(p, "expected a number");
            double d = e.get<double>();
            if (!std::isfinite(d) || d < lo || d > hi)
                return r_.fail(p, numberText(d) + " is out of range (" + numberText(lo) + " to " + numberText(hi) +
                                      ")");
            r[i] = float(d);
        }
        out = r;
    }

    // Matches the text exactly, upper and lower case included, against the names in the table and
    // stores the value paired with it.
    template <class E, size_t N>
    void choice(const char* key, E& out, const std::array<std::pair<const char*, E>, N>& options) {
        const json* v = get(key);
        if (!v) return;
        // Built ahead of the checks because both error messages list the allowed names.
        std::string list;
        for (auto& o : options) list += (list.empty() ? "" : ", ") + std::string(o.first);
        if (!v->is_string()) return r_.fail(pathOf(key), "expected one of " + list);
        const std::string& s = v->get_ref<const std::string&>();
        for (auto& o : options)
            if (s == o.first) {
                out = o.second;
                return;
            }
        r_.fail(pathOf(key), "\"" + s + "\" is not one of " + list);
    }

    // A nested object; its reader reports an absent or mistyped member itself.
    const json& child(const char* key) {
        // Static, because the function returns a reference and needs an object that outlives the
        // call when the member is absent.
        static const json absent = json::object();
        const json* v = get(key);
        if (!v) {
            missingChild_ = true;
            return absent;
        }
        return *v;
    }
    // Whether the last child() call found nothing (so its members are not reported again).
    bool lastChildMissing() {
        // Reading the flag also clears it. Ask straight after child(), or the answer may belong to
        // an earlier member.
        bool m = missingChild_;
        missingChild_ = false;
        return m;
    }

private:
    Reader& r_;
    const json& j_;
    std::string path_;
    std::set<std::string> seen_;
    bool valid_ = true;
    bool missingChild_ = false;
};

// Serves both the parser and toString. A new drive type needs a row here, or it can't be read from
// the file and prints as "?".
constexpr std::array<std::pair<const char*, CarDriveType>, 3> DriveTypes{{
    {"FrontWheelDrive", CarDriveType::FrontWheelDrive},
    {"RearWheelDrive", CarDriveType::RearWheelDrive},
    {"FourWheelDrive", CarDriveType::FourWheelDrive},
}};
// The body shapes the car models are built in.
const std::array<std::pair<const char*, std::string>, 9> Styles{{
    {"sedan", "sedan"},
    {"hatchback", "hatchback"},
    {"coupe", "coupe"},
    {"supercar", "supercar"},
    {"hypercar", "hypercar"},
    {"roadster", "roadster"},
    {"wagon", "wagon"},
    {"suv", "suv"},
    {"pickup", "pickup"},
}};
constexpr std::array<std::pair<const char*, SpeedType>, 2> SpeedTypes{{
    {"MPH", SpeedType::MPH},
    {"KPH", SpeedType::KPH},
}};

// Runs `fn` on the nested object `key` of `parent` unless it is missing (already reported).
template <class F>
void section(Reader& r, ObjectReader& parent, const char* key, F fn) {
    const json& j = parent.child(key);
    if (parent.lastChildMissing()) return;
    // Lives until the end of this function, so unknown fields in the section are reported right
    // after fn has read the known ones. fn is skipped when the value isn't an object.
    ObjectReader o(r, j, parent.pathOf(key));
    if (o.valid()) fn(o);
}

// The shape block only refines how the model looks, so a bad value in it is reported and
// left to the style's default instead of failing the whole catalogue.
void readShape(Reader& r, const json& j, const std::string& path, CarShape& out) {
    if (!j.is_object()) return r.note(path, "expected an object; the style's shape is used");
    // Ties a JSON key to the CarShape member it fills and to its range. With pointers to members
    // one loop can handle all the numeric fields, and adding one takes just a new row.
    struct Number {
        const char* key;
        std::optional<float> CarShape::*field;
        float lo, hi;
    };
    static const Number numbers[] = {
        {"clearance", &CarShape::clearance, 0.05f, 0.45f},   {"noseHeight", &CarShape::noseHeight, 0.2f, 0.8f},
        {"cowlHeight", &CarShape::cowlHeight, 0.35f, 0.85f}, {"beltHeight", &CarShape::beltHeight, 0.4f, 0.85f},
        {"tailHeight", &CarShape::tailHeight, 0.3f, 0.85f},  {"bedHeight", &CarShape::bedHeight, 0.3f, 0.7f},
        {"rearWindowBase", &CarShape::rearWindowBase, 0.0f, 0.8f}, {"roofRear", &CarShape::roofRear, 0.02f, 0.8f},
        {"roofFront", &CarShape::roofFront, 0.2f, 0.9f},     {"windscreenBase", &CarShape::windscreenBase, 0.3f, 0.95f},
        {"tumblehome", &CarShape::tumblehome, 0.55f, 1.0f},  {"noseTaper", &CarShape::noseTaper, 0.6f, 1.0f},
        {"tailTaper", &CarShape::tailTaper, 0.6f, 1.0f},     {"tyreWidth", &CarShape::tyreWidth, 0.15f, 0.4f},
    };
    static const std::pair<const char*, std::optional<bool> CarShape::*> flags[] = {
        {"convertible", &CarShape::convertible}, {"bPillar", &CarShape::bPillar},
        {"rearSeats", &CarShape::rearSeats},     {"rearWing", &CarShape::rearWing},
        {"roofRails", &CarShape::roofRails},     {"centreExhaust", &CarShape::centreExhaust},
        {"loadBed", &CarShape::loadBed},         {"bonnetScoop", &CarShape::bonnetScoop},
    };
    auto range = [](float lo, float hi) { return " (" + numberText(lo) + " to " + numberText(hi) + ")"; };
    // Goes through what the file contains and not through the tables, because every shape field is
    // optional. A field that is absent or refused stays an empty optional.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = *it;
        const std::string at = path + "/" + key;
        const std::string keep = "; the style's value is used";
        bool known = false;
        for (const Number& n : numbers) {
            if (key != n.key) continue;
            known = true;
            // The three branches form one chain: wrong type, out of range, accepted. The value is
            // converted only once it is known to be a number.
            if (!v.is_number()) r.note(at, "expected a number" + keep);
            else if (const double d = v.get<double>(); !std::isfinite(d) || d < n.lo || d > n.hi)
                r.note(at, numberText(d) + " is out of range" + range(n.lo, n.hi) + keep);
            else out.*n.field = float(d);
        }
        for (const auto& f : flags) {
            if (key != f.first) continue;
            known = true;
            if (!v.is_boolean()) r.note(at, "expected true or false" + keep);
            else out.*f.second = v.get<bool>();
        }
        if (key == "rimSpokes") {
            known = true;
            // The type test comes first, so the conversions to its right run only on whole
            // numbers.
            if (!v.is_number_integer() || v.get<long long>() < 3 || v.get<long long>() > 12)
                r.note(at, "expected a whole number from 3 to 12" + keep);
            else out.rimSpokes = int(v.get<long long>());
        }
        if (key == "rimColour") {
            known = true;
            bool ok = v.is_array() && v.size() == 3;
            // The loop stops at the first bad element, and the size test above keeps the indexing
            // within the array.
            for (size_t i = 0; ok && i < 3; ++i) ok = v[i].is_number() && v[i].get<double>() >= 0.0 && v[i].get<double>() <= 1.0;
            if (!ok) r.note(at, "expected an array of 3 numbers from 0 to 1" + keep);
            else out.rimColour = engine::Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        }
        if (!known) r.note(at, "unknown field, ignored");
    }
}

// Each member read here without a has() test is required, and its absence fails the catalogue. The
// paths grow with the nesting, for example "/cars/0/wheels/suspension/spring".
void readCarFields(Reader& r, ObjectReader& o, CarSpec& car) {
    o.text("name", car.name);
    o.number("mass", car.mass, 100.0f, 20000.0f);
    o.number("drag", car.drag, 0.0f, 10.0f);
    o.vec3("centreOfMass", car.centreOfMass, -5.0f, 5.0f);
    o.number("downforce", car.downforce, 0.0f, 10000.0f);

    section(r, o, "look", [&](ObjectReader& s) {
        s.choice("style", car.look.style, Styles);
        s.vec3("bodyColour", car.look.bodyColour, 0.0f, 1.0f);
        s.number("length", car.look.length, 1.0f, 20.0f);
        s.number("width", car.look.width, 0.5f, 5.0f);
        s.number("height", car.look.height, 0.5f, 5.0f);
        s.number("wheelbase", car.look.wheelbase, 0.5f, 15.0f);
        s.number("track", car.look.track, 0.5f, 5.0f);
        // Goes to readShape directly instead of through section(), which would fail the catalogue
        // if the shape weren't an object. get() can't return null here because has() was true, and
        // the call marks the key as read.
        if (s.has("shape")) readShape(r, *s.get("shape"), s.pathOf("shape"), car.look.shape);
    });
    section(r, o, "body", [&](ObjectReader& s) {
        s.vec3("size", car.bodySize, 0.1f, 20.0f);
        s.vec3("centre", car.bodyCentre, -10.0f, 10.0f);
    });
    section(r, o, "wheels", [&](ObjectReader& s) {
        WheelSpec& w = car.wheels;
        s.number("radius", w.radius, 0.1f, 2.0f);
        s.number("mass", w.mass, 1.0f, 500.0f);
        s.number("frontAxleZ", w.frontAxleZ, -10.0f, 10.0f);
        s.number("rearAxleZ", w.rearAxleZ, -10.0f, 10.0f);
        s.number("halfTrack", w.halfTrack, 0.2f, 3.0f);
        s.number("mountHeight", w.mountHeight, -2.0f, 5.0f);
        // The parent passed on is `s`, not `o`, since the suspension sits inside "wheels".
        section(r, s, "suspension", [&](ObjectReader& t) {
            t.number("spring", w.spring, 1.0f, 1.0e7f);
            t.number("damper", w.damper, 0.0f, 1.0e6f);
            t.number("travel", w.travel, 0.01f, 2.0f);
            t.number("target", w.target, 0.0f, 1.0f);
        });
        section(r, s, "friction", [&](ObjectReader& t) {
            t.number("forward", w.forwardStiffness, 0.0f, 10.0f);
            t.number("sideways", w.sidewaysStiffness, 0.0f, 10.0f);
        });
    });
    section(r, o, "steering", [&](ObjectReader& s) {
        s.number("maxAngle", car.maximumSteerAngle, 0.0f, 80.0f);
        s.number("helper", car.steerHelper, 0.0f, 1.0f);
    });
    section(r, o, "drive", [&](ObjectReader& s) {
        s.choice("type", car.driveType, DriveTypes);
        s.number("torque", car.fullTorqueOverAllWheels, 0.0f, 1.0e6f);
        s.number("reverseTorque", car.reverseTorque, 0.0f, 1.0e6f);
        s.number("tractionControl", car.tractionControl, 0.0f, 1.0f);
        s.number("slipLimit", car.slipLimit, 0.01f, 10.0f);  // at 0 every wheel would always skid
        s.integer("gears", car.gears, 1, 12);
        s.number("revRangeBoundary", car.revRangeBoundary, 0.0f, 1.0f);
    });
    section(r, o, "brakes", [&](ObjectReader& s) { s.number("torque", car.brakeTorque, 0.0f, 1.0e6f); });
    section(r, o, "speed", [&](ObjectReader& s) {
        s.choice("type", car.speedType, SpeedTypes);
        s.number("top", car.topSpeed, 1.0f, 1000.0f);
    });
    // Optional: a car without it sounds like a plain four.
    if (o.has("sound"))
        section(r, o, "sound", [&](ObjectReader& s) {
            EngineVoice& e = car.sound;
            s.integer("cylinders", e.cylinders, 1, 16);
            // The one optional member of the block; when "sound" is given, the others must be
            // there. Whether the intervals fit the cylinder count is checked in readCar, after
            // both have been read.
            if (s.has("firing")) s.numbers("firing", e.firing, 16, 1.0f, 720.0f);
            s.number("idleRpm", e.idleRpm, 300.0f, 3000.0f);
            s.number("limiterRpm", e.limiterRpm, 1000.0f, 20000.0f);
            s.number("rasp", e.rasp, 0.0f, 1.0f);
            s.number("rumble", e.rumble, 0.0f, 1.0f);
            s.number("intake", e.intake, 0.0f, 1.0f);
        });
}

// Works in two stages: the fields by themselves first, then the relations between them. The inner
// block ends the ObjectReader's life early, so unknown fields are logged before the second stage.
void readCar(Reader& r, const json& j, const std::string& path, CarSpec& car) {
    const int failuresBefore = r.failures();
    {
        ObjectReader o(r, j, path);
        if (!o.valid()) return;
        readCarFields(r, o, car);
    }
    if (r.failures() != failuresBefore) return;  // the checks below would only repeat those problems

    // The renderer builds the model from the look, the builder places the wheels from the
    // mounts: they must describe the same car.
    const WheelSpec& w = car.wheels;
    // The axle order is tested first because the distance means nothing when it is negative. Axles
    // at 1.35 and -1.25 are 2.6 apart, so a wheelbase of 2.62 passes the 0.05 tolerance and 2.7
    // fails.
    if (w.frontAxleZ <= w.rearAxleZ)
        r.fail(path + "/wheels/frontAxleZ", "must be ahead of rearAxleZ (" + numberText(w.rearAxleZ) + ")");
    else if (std::abs((w.frontAxleZ - w.rearAxleZ) - car.look.wheelbase) > 0.05f)
        r.fail(path + "/look/wheelbase",
               numberText(car.look.wheelbase) + " does not match the axles (" +
                   numberText(w.frontAxleZ - w.rearAxleZ) + ")");
    const EngineVoice& e = car.sound;
    // Keeps a usable band between the two: an idle of 900 needs a limiter of at least 1400. A car
    // without a "sound" block is checked too, with its default values.
    if (e.limiterRpm < e.idleRpm + 500.0f)
        r.fail(path + "/sound/limiterRpm",
               numberText(e.limiterRpm) + " must be at least 500 above idleRpm (" + numberText(e.idleRpm) + ")");
    if (!e.firing.empty()) {
        float total = 0.0f;
        for (float f : e.firing) total += f;
        // The intervals cover one four-stroke cycle, two turns of the crankshaft. Four cylinders
        // can use 180 four times. The tolerance of 1 leaves room for rounded values such as seven
        // times 102.86, which is 720.02. An empty list skips the check.
        if (int(e.firing.size()) != e.cylinders || std::abs(total - 720.0f) > 1.0f)
            r.fail(path + "/sound/firing", "needs one interval per cylinder (" + std::to_string(e.cylinders) +
                                               ") adding up to 720 degrees, not " + numberText(total));
    }
    // halfTrack runs from the middle to one wheel, so it is doubled: 0.78 gives 1.56, and a track
    // of 1.58 is still accepted.
    if (std::abs(2.0f * w.halfTrack - car.look.track) > 0.05f)
        r.fail(path + "/look/track",
               numberText(car.look.track) + " does not match the wheels (" + numberText(2.0f * w.halfTrack) + ")");
}

}  // namespace

// The text returned is a string literal, so callers may keep the pointer. A value that isn't in
// the table gives "?".
const char* toString(CarDriveType t) {
    for (auto& o : DriveTypes)
        if (o.second == t) return o.first;
    return "?";
}

const char* toString(SpeedType t) {
    for (auto& o : SpeedTypes)
        if (o.second == t) return o.first;
    return "?";
}

// Returns a catalogue only when no fail() was called for any car; there is no partial result.
// `fileName` is used just to label the messages.
std::optional<CarCatalogue> parseCarCatalogue(const std::string& text, const std::string& fileName) {
    bool ok = true;
    Reader r(fileName, ok);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        r.fail("/", "malformed JSON at byte " + std::to_string(e.byte));
        return std::nullopt;
    } catch (const std::exception& e) {
        r.fail("/", std::string("unreadable JSON: ") + e.what());
        return std::nullopt;
    }

    CarCatalogue cat;
    try {
        ObjectReader top(r, root, "");
        if (!top.valid()) return std::nullopt;
        const json* cars = top.get("cars");
        // When "cars" is misspelt, leaving here destroys `top`, which also logs the misspelt key
        // as unknown.
        if (!cars) return std::nullopt;
        if (!cars->is_array()) {
            r.fail("/cars", "expected an array of cars");
            return std::nullopt;
        }
        // The count has to match exactly, since cat.cars is filled by index up to
        // CarCatalogueSize.
        if (cars->size() != size_t(CarCatalogueSize)) {
            r.fail("/cars", "expected " + std::to_string(CarCatalogueSize) + " cars, found " +
                                std::to_string(cars->size()));
            return std::nullopt;
        }
        for (int i = 0; i < CarCatalogueSize; ++i)
            readCar(r, (*cars)[size_t(i)], "/cars/" + std::to_string(i), cat.cars[size_t(i)]);
    } catch (const std::exception& e) {
        // Every access above checks its type first; this is only a last line of defence.
        r.fail("/", std::string("unreadable car data: ") + e.what());
        return std::nullopt;
    }
    // Tested after the loop and not inside it, so the problems of later cars are logged as well.
    if (!ok) return std::nullopt;
    return cat;
}

std::optional<CarCatalogue> loadCarCatalogue(const std::filesystem::path& path) {
    const std::string label = path.filename().string();
    std::error_code ec;
    // The overload with an error code doesn't throw, so a missing or unreachable path ends in the
    // warning. Directories are refused here too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::log::warn("cars", label + ": cannot open " + path.string());
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are in the file, so the byte position in a syntax error
    // fits the file on every platform.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that couldn't be opened has its fail bit set without the end-of-file bit, which this
    // test catches before empty text gets to the parser.
    if (!in.good() && !in.eof()) {
        engine::log::warn("cars", label + ": cannot read " + path.string());
        return std::nullopt;
    }
    return parseCarCatalogue(text, label);
}

std::filesystem::path defaultCarCataloguePath() { return std::filesystem::path(TARMAC_ASSET_DIR) / "cars.json"; }

}  // namespace vehicle
