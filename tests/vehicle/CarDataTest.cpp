/*
 * Checks the car catalogue reader against the shipped file and against damaged copies of it. The
 * field tests parse the shipped text into a JSON document, change or drop something, dump it back
 * to text and hand that to parseCarCatalogue, then look at both the returned optional and the
 * captured log. A bad required field costs the whole catalogue, while a bad shape field, an
 * unknown field or an absent sound block still gives one. File-level failures go through
 * loadCarCatalogue and a temporary folder instead. The log capture has to exist before the reader
 * runs, because the expectations read the messages from it.
 */
#include "vehicle/CarData.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "state/Starter.h"

namespace {

using nlohmann::json;
using vehicle::loadCarCatalogue;
using vehicle::parseCarCatalogue;

// Returns the catalogue file as raw text, unparsed, so each test can build its own damaged copy.
// If the file can't be opened the result is an empty string, and json::parse in the callers then
// throws, which fails the test.
std::string shippedText() {
    std::ifstream in(vehicle::defaultCarCataloguePath());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Owns a scratch folder for as long as the object lives. The process id in the name keeps test
// processes running side by side apart, but two instances in one process would share a folder, and
// the first to go would delete it for both.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() / ("tarmac-cars-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned. Binary mode keeps line endings and
        // control bytes exactly as given.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(CarData, ShippedCatalogueLoadsCleanAndMatchesTheDashboardAndCatalogue) {
    engine::log::Capture log;
    auto cat = loadCarCatalogue(vehicle::defaultCarCataloguePath());
    ASSERT_TRUE(cat.has_value());
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;

    // The dashboard's scale tops out at these speeds; the cars are capped at the same.
    const float dashboardTopKph[vehicle::CarCatalogueSize] = {250, 250, 300, 300, 300, 300, 500, 300, 300};
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        const vehicle::CarSpec& car = cat->cars[size_t(i)];
        SCOPED_TRACE(car.name);
        // Brings both units to km/h before comparing: a car capped at 155.34 mph gives 155.34 /
        // 0.621371 = 250. The tolerance of 1 km/h below absorbs rounding in the stored mph
        // figures.
        const float topKph = car.speedType == vehicle::SpeedType::KPH ? car.topSpeed : car.topSpeed / 0.621371f;
        EXPECT_NEAR(topKph, dashboardTopKph[i], 1.0f);
        // The same figure is kept in two tables, matched by index, so reordering or retuning a car
        // in one of them alone fails here.
        EXPECT_FLOAT_EQ(car.fullTorqueOverAllWheels, state::Catalogue[size_t(i)].hp);
        EXPECT_GT(car.slipLimit, 0.0f);  // with 0 every wheel would always count as skidding
        EXPECT_GT(car.brakeTorque, 0.0f);
        EXPECT_GT(car.wheels.mountHeight, car.wheels.travel);
    }
}

TEST(CarData, BrokenFieldsAreReportedByPathAndGiveNoCatalogue) {
    const json good = json::parse(shippedText());
    // Each row makes one change to a good catalogue. A null value with remove false stores a JSON
    // null, which is reported as a wrong type, whereas remove true takes the field away and is
    // reported as missing.
    const struct Case {
        const char* pointer;  // field to change; "-" removes it
        json value;
        bool remove;
        const char* message;
    } cases[] = {
        {"/cars/3/wheels/radius", nullptr, true, "cars.json: /cars/3/wheels/radius: missing"},
        {"/cars/3/mass", "heavy", false, "cars.json: /cars/3/mass: expected a number"},
        {"/cars/6/name", nullptr, false, "cars.json: /cars/6/name: expected a text"},
        {"/cars/0/drive/type", "AllWheelDrive", false,
         "cars.json: /cars/0/drive/type: \"AllWheelDrive\" is not one of FrontWheelDrive, RearWheelDrive, "
         "FourWheelDrive"},
        {"/cars/6/look/style", "truck", false,
         "cars.json: /cars/6/look/style: \"truck\" is not one of sedan, hatchback, coupe, supercar, hypercar, roadster, wagon, suv, pickup"},
        {"/cars/5/drive/gears", 2.5, false, "cars.json: /cars/5/drive/gears: expected a whole number"},
        {"/cars/5/drive/gears", 0, false, "cars.json: /cars/5/drive/gears: 0 is out of range (1 to 12)"},
        {"/cars/2/centreOfMass", json::array({0, 1}), false,
         "cars.json: /cars/2/centreOfMass: expected an array of 3 numbers"},
        {"/cars/2/look/bodyColour/1", "red", false, "cars.json: /cars/2/look/bodyColour/1: expected a number"},
        {"/cars/8/speed/top", -5, false, "cars.json: /cars/8/speed/top: -5 is out of range"},
        {"/cars/7/mass", 1e300, false, "cars.json: /cars/7/mass: 1e+300 is out of range"},
        {"/cars/1/wheels", 7, false, "cars.json: /cars/1/wheels: expected an object"},
        {"/cars/1/wheels/suspension", nullptr, true, "cars.json: /cars/1/wheels/suspension: missing"},
        {"/cars/4/look/wheelbase", 3.5, false, "cars.json: /cars/4/look/wheelbase: 3.5 does not match the axles"},
        {"/cars/4", json::array(), false, "cars.json: /cars/4: expected an object"},
        {"/cars/8", nullptr, true, "cars.json: /cars: expected 9 cars, found 8"},
        {"/cars", json::object(), false, "cars.json: /cars: expected an array of cars"},
        {"/cars", nullptr, true, "cars.json: /cars: missing"},
        {"/cars/4/sound/firing/0", 200, false,
         "cars.json: /cars/4/sound/firing: needs one interval per cylinder (8) adding up to 720 degrees"},
        {"/cars/4/sound/firing", json::array({90, 90}), false,
         "cars.json: /cars/4/sound/firing: needs one interval per cylinder (8)"},
        {"/cars/0/sound/limiterRpm", 1000, false, "cars.json: /cars/0/sound/limiterRpm: 1000 must be at least 500 above idleRpm"},
        {"/cars/0/sound/cylinders", 40, false, "cars.json: /cars/0/sound/cylinders: 40 is out of range (1 to 16)"},
        {"/cars/0/sound/rasp", nullptr, true, "cars.json: /cars/0/sound/rasp: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // A new copy for each row, so that damage from one row can't cause or hide the message
        // expected by the next.
        json doc = good;
        json::json_pointer p(c.pointer);
        if (c.remove) {
            // Erasing needs the parent container. For /cars/8 the parent is an array and "8"
            // becomes index 8; for /cars/3/wheels/radius it is an object and the key is used as it
            // is. Array erase returns nothing while object erase returns a count, so the cast to
            // void gives both arms of the conditional the same type.
            doc[p.parent_pointer()].is_array() ? doc[p.parent_pointer()].erase(std::stoul(p.back()))
                                               : void(doc[p.parent_pointer()].erase(p.back()));
        } else {
            doc[p] = c.value;
        }
        engine::log::Capture log;
        EXPECT_FALSE(parseCarCatalogue(doc.dump(), "cars.json").has_value());
        // Having no catalogue isn't enough: the message must name the right path, otherwise a row
        // could pass because of some unrelated error.
        EXPECT_TRUE(log.contains(c.message, "cars")) << (log.lines().empty() ? "no log" : log.lines()[0].text);
    }
}

// A look's shape block only refines the model: a bad field is named, left to the style,
// and the catalogue still loads.
TEST(CarData, BadShapeFieldsAreReportedAndLeftToTheStyle) {
    const json good = json::parse(shippedText());
    const struct Case {
        const char* field;  // under /cars/1/look/shape; "" replaces the whole block
        json value;
        const char* message;
    } cases[] = {
        {"noseHeight", 3.0, "/cars/1/look/shape/noseHeight: 3 is out of range (0.2 to 0.8); the style's value is used"},
        {"roofFront", "high", "/cars/1/look/shape/roofFront: expected a number; the style's value is used"},
        {"clearance", -0.1, "/cars/1/look/shape/clearance: -0.1 is out of range"},
        {"convertible", "yes", "/cars/1/look/shape/convertible: expected true or false"},
        {"rimSpokes", 2.5, "/cars/1/look/shape/rimSpokes: expected a whole number from 3 to 12"},
        {"rimSpokes", 40, "/cars/1/look/shape/rimSpokes: expected a whole number from 3 to 12"},
        {"rimColour", json::array({1, 2}), "/cars/1/look/shape/rimColour: expected an array of 3 numbers from 0 to 1"},
        {"wingspan", 1.0, "/cars/1/look/shape/wingspan: unknown field, ignored"},
        {"", 7, "/cars/1/look/shape: expected an object; the style's shape is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        json doc = good;
        json& shape = doc["cars"][1]["look"]["shape"];
        // Starts from an empty block, so that shape values shipped with this car can't fill the
        // optionals that must be empty below.
        shape = json::object();
        // With an empty field name the block itself becomes the bad value, here the number 7 in
        // place of an object.
        if (*c.field) shape[c.field] = c.value;
        else shape = c.value;
        engine::log::Capture log;
        const auto cat = parseCarCatalogue(doc.dump(), "cars.json");
        // The result is dereferenced below, so a missing catalogue has to end the test here.
        ASSERT_TRUE(cat.has_value());
        EXPECT_TRUE(log.contains(c.message, "cars")) << (log.lines().empty() ? "no log" : log.lines()[0].text);
        const vehicle::CarShape& read = cat->cars[1].look.shape;
        // Tests whether the optionals hold anything, not what they hold: a convertible wrongly
        // read as false would still count as present and fail.
        EXPECT_FALSE(read.noseHeight || read.roofFront || read.clearance || read.convertible || read.rimSpokes ||
                     read.rimColour);
    }
    // Good values arrive as written.
    json doc = good;
    doc["cars"][1]["look"]["shape"] = {{"noseHeight", 0.45}, {"convertible", true}, {"rimSpokes", 9}};
    const auto cat = parseCarCatalogue(doc.dump(), "cars.json");
    ASSERT_TRUE(cat.has_value());
    // Each fallback differs from the expected value (0 against 0.45, false against true, 0 against
    // 9), so a dropped field fails the comparison.
    EXPECT_FLOAT_EQ(cat->cars[1].look.shape.noseHeight.value_or(0.0f), 0.45f);
    EXPECT_TRUE(cat->cars[1].look.shape.convertible.value_or(false));
    EXPECT_EQ(cat->cars[1].look.shape.rimSpokes.value_or(0), 9);
}

// The two faults sit in the first and the last car and differ in kind, one a wrong type and one a
// missing field. A reader that gave up at the first fault would never log the second.
TEST(CarData, EveryProblemInAFileIsReportedNotOnlyTheFirst) {
    json doc = json::parse(shippedText());
    doc["cars"][0]["mass"] = "x";
    doc["cars"][8]["brakes"].erase("torque");
    engine::log::Capture log;
    EXPECT_FALSE(parseCarCatalogue(doc.dump(), "cars.json").has_value());
    EXPECT_TRUE(log.contains("/cars/0/mass: expected a number"));
    EXPECT_TRUE(log.contains("/cars/8/brakes/torque: missing"));
}

TEST(CarData, UnknownFieldIsReportedButTheCatalogueStillLoads) {
    json doc = json::parse(shippedText());
    // The misspelt key is added beside the real radius, which stays in place, so no required field
    // is missing and only the stray name is reported.
    doc["cars"][2]["wheels"]["radus"] = 0.4;
    engine::log::Capture log;
    EXPECT_TRUE(parseCarCatalogue(doc.dump(), "cars.json").has_value());
    EXPECT_TRUE(log.contains("cars.json: /cars/2/wheels/radus: unknown field", "cars"));
}

TEST(CarData, UnreadableFilesNeverCrashAndNameTheFile) {
    TempDir dir;
    using namespace std::string_literals;
    // The text is a std::string because one row contains NUL bytes: with the s suffix that literal
    // keeps all 10 bytes, while a plain C string would end after 8. The rows with 200000 brackets
    // would exhaust the stack of a reader that recursed once per level. Messages ending in "at
    // byte" leave the offset open.
    const struct {
        bool present;
        std::string text;
        const char* message;
    } cases[] = {
        {false, "", "cars.json: cannot open"},
        {true, "", "cars.json: /: malformed JSON at byte"},
        {true, "{\"cars\": [", "cars.json: /: malformed JSON at byte"},
        {true, "{\"cars\": [1, 2,]}", "cars.json: /: malformed JSON at byte"},
        {true, "\x89PNG\r\n\x1a\n\0\0"s, "cars.json: /: malformed JSON at byte"},
        {true, "[]", "cars.json: /: expected an object"},
        {true, "42", "cars.json: /: expected an object"},
        {true, "{\"cars\": [1,2,3,4,5,6,7,8,9]}", "cars.json: /cars/0: expected an object"},
        {true, std::string(200000, '[') + std::string(200000, ']'), "cars.json: /: expected an object"},
        {true, "{\"cars\": " + std::string(200000, '['), "cars.json: /: malformed JSON at byte"},
    };
    for (const auto& c : cases) {
        // Cuts the trace to 40 characters, since the longest text here runs to 400000.
        SCOPED_TRACE(c.present ? c.text.substr(0, 40) : "(no file)");
        // Clears the previous row's file so that an absent file is really absent. Removing a file
        // that doesn't exist is not an error.
        std::filesystem::remove(dir.path() / "cars.json");
        if (c.present) dir.write("cars.json", c.text);
        engine::log::Capture log;
        EXPECT_FALSE(loadCarCatalogue(dir.path() / "cars.json").has_value());
        EXPECT_TRUE(log.contains(c.message, "cars")) << (log.lines().empty() ? "no log" : log.lines()[0].text);
    }
    engine::log::Capture log;
    // On Linux a folder can open for reading and fail only at the first read, so this differs from
    // the missing file above. The exact count also rules out a second message for the same
    // failure.
    EXPECT_FALSE(loadCarCatalogue(dir.path()).has_value());  // a folder, not a file
    EXPECT_EQ(log.count("cannot open"), 1u);
}

}  // namespace

// The sound block is optional as a whole: leaving it out logs nothing and gives four cylinders
// with an empty firing list. Checking car 5, with its 10 cylinders, shows that the default stays
// with the car that lacks the block.
TEST(CarData, ACarWithoutASoundBlockSoundsLikeAPlainFour) {
    json doc = json::parse(shippedText());
    doc["cars"][6].erase("sound");
    engine::log::Capture log;
    const auto cat = parseCarCatalogue(doc.dump(), "cars.json");
    ASSERT_TRUE(cat.has_value());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(cat->cars[6].sound.cylinders, 4);
    EXPECT_TRUE(cat->cars[6].sound.firing.empty());
    EXPECT_EQ(cat->cars[5].sound.cylinders, 10) << "the others keep their own";
}
