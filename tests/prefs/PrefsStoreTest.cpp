// The store's values: what reads back after close and reopen, missing keys, deletes,
// type changes, the dump lines, and that every-frame reads and writes stay off the heap.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using engine::Prefs;
using prefs_test::readDisk;
using prefs_test::TempDir;

// Each test starts with its own empty folder and a store that is not open yet. Tests that need the
// file call open themselves; the others use the store purely in memory.
class PrefsStore : public testing::Test {
protected:
    // Closing first means that whatever is read afterwards has come from the file, not from the
    // old working copy. The ASSERT leaves only this helper when open fails, so the calling test
    // carries on to its own checks.
    void reopen() {
        store.close();
        ASSERT_TRUE(store.open(dir.path()));
    }
    // Turns the live keys into text lines in the store's own sorted order. Comparing two dumps
    // therefore checks keys, types, values and order in one go.
    std::vector<std::string> dump() const {
        std::vector<std::string> lines;
        store.forEachSorted([&](std::string_view key, Prefs::Type type, int i, float f, const std::string& s) {
            lines.push_back(engine::formatPrefLine(key, type, i, f, s));
        });
        return lines;
    }

    // Declared before the store so that it is destroyed after it: the folder must outlast the
    // store that keeps its file there.
    TempDir dir;
    Prefs store;
};

TEST_F(PrefsStore, EveryTypeRoundTripsThroughCloseAndReopen) {
    ASSERT_TRUE(store.open(dir.path()));
    const std::vector<std::pair<std::string, int>> ints = {
        {"Start", 1}, {"Zero", 0}, {"Minus", -1}, {"Max", INT_MAX}, {"Min", INT_MIN}};
    // Values that a detour through rounded decimal text, or a flush of denormals to zero, would
    // change: a third has no finite binary or decimal form, and NextToOne differs from 1 only in
    // the last bit.
    const std::vector<std::pair<std::string, float>> floats = {
        {"Coins", 15000.0f},        {"CarSpeed", 0.28f},
        {"XP", 69420.0f},           {"Third", 1.0f / 3.0f},
        {"Tenth", 0.1f},            {"Neg", -2.5f},
        {"Tiny", FLT_MIN},          {"Denormal", std::numeric_limits<float>::denorm_min()},
        {"Huge", FLT_MAX},          {"NextToOne", std::nextafter(1.0f, 2.0f)},
        {"MinusZero", -0.0f}};
    // Nul needs the explicit length 3, since building a string from a plain literal would stop at
    // the zero byte and keep just "a". The same goes for the odd key "k\0z" below.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Name", "Player"},
        {"Empty", ""},
        {"Plate", "\xc3\x9cml\xc3\xa4ut \xe2\x9c\x93"},
        {"Nul", std::string("a\0b", 3)},
        {"Quote", "O'Brien\"); DROP TABLE prefs; --"},
        {"Long", std::string(10000, 'x')}};
    // Keys are bound parameters too: none of these may break or reach the SQL text.
    const std::vector<std::string> oddKeys = {"", "key with spaces", "x'); DROP TABLE prefs; --",
                                              "AVeryLongKeyNameWellPastFifteenCharacters", std::string("k\0z", 3)};

    for (const auto& [k, v] : ints) store.setInt(k, v);
    for (const auto& [k, v] : floats) store.setFloat(k, v);
    for (const auto& [k, v] : texts) store.setString(k, v);
    // The five odd keys get 100 to 104: all different, so mixed-up keys show, and none 0, which is
    // what a missing key would read as.
    for (size_t i = 0; i < oddKeys.size(); ++i) store.setInt(oddKeys[i], int(i) + 100);
    // Taken before closing and compared whole at the end, which also catches a key that was lost,
    // added or changed type, things the getters alone could miss.
    const std::vector<std::string> before = dump();
    reopen();

    for (const auto& [k, v] : ints) EXPECT_EQ(store.getInt(k), v) << k;
    for (const auto& [k, v] : floats) EXPECT_EQ(store.getFloat(k), v) << k;  // exact, not near
    for (const auto& [k, v] : texts) EXPECT_EQ(store.getString(k), v) << k;
    for (size_t i = 0; i < oddKeys.size(); ++i) EXPECT_EQ(store.getInt(oddKeys[i]), int(i) + 100) << oddKeys[i];
    EXPECT_EQ(dump(), before);
}

TEST_F(PrefsStore, MissingKeysAndTextsReadAsNumbersGiveZero) {
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getInt("Nothing"), 0);
    EXPECT_EQ(store.getFloat("Nothing"), 0.0f);
    EXPECT_EQ(store.getString("Nothing"), "");
    EXPECT_FALSE(store.hasKey("Nothing"));

    store.setString("Name", "Player");
    EXPECT_EQ(store.getInt("Name"), 0);
    EXPECT_EQ(store.getFloat("Name"), 0.0f);
    store.setInt("Start", 1);
    EXPECT_EQ(store.getString("Start"), "");
    // Name and Start account for the 2; the lookups of Nothing and the reads as the wrong type
    // must add nothing to it.
    EXPECT_EQ(store.dirtyCount(), 2u);  // reading never creates keys
}

TEST_F(PrefsStore, DeletionReachesTheDiskAtTheNextFlush) {
    ASSERT_TRUE(store.open(dir.path()));
    store.setInt("SOS", 1);
    store.setString("Name", "Player");
    store.setFloat("Gone", 2.0f);
    // Puts all three rows on disk, so the deletes below have something to remove there.
    ASSERT_TRUE(store.flush());

    store.deleteKey("SOS");
    store.deleteKey("Gone");
    // Deleting a key that never existed must neither make the next flush fail nor leave a row
    // behind.
    store.deleteKey("NeverWritten");
    EXPECT_EQ(store.getInt("SOS"), 0);
    EXPECT_FALSE(store.hasKey("SOS"));
    EXPECT_EQ(readDisk(store.path()).count("SOS"), 1u) << "deletes wait for the flush like writes";
    store.setFloat("Gone", 3.0f);  // set again after the delete: the new value wins
    ASSERT_TRUE(store.flush());
    // Compares the whole table, so a leftover SOS row or a stray NeverWritten row fails as well.
    EXPECT_EQ(readDisk(store.path()),
              (std::map<std::string, std::string>{{"Gone", "float 3"}, {"Name", "string Player"}}));

    reopen();
    EXPECT_FALSE(store.hasKey("SOS"));
    EXPECT_EQ(store.getFloat("Gone"), 3.0f);
    EXPECT_EQ(dump(), (std::vector<std::string>{"Gone float 3", "Name string Player"}));
}

TEST_F(PrefsStore, WritingAnotherTypeReplacesTheKey) {
    ASSERT_TRUE(store.open(dir.path()));
    store.setInt("Mixed", 7);
    // The float written later has to replace a string that owns heap memory.
    store.setString("Text", "long enough to live on the heap, not in the small buffer");
    // Stores both rows with their first types, so the writes below must change existing rows
    // rather than insert new ones.
    ASSERT_TRUE(store.flush());
    store.setString("Mixed", "seven");
    store.setFloat("Text", 0.5f);
    EXPECT_EQ(store.getInt("Mixed"), 0);
    EXPECT_EQ(store.getString("Mixed"), "seven");
    // No flush comes before this: closing has to save the pending changes by itself.
    reopen();
    EXPECT_EQ(dump(), (std::vector<std::string>{"Mixed string seven", "Text float 0.5"}));
    // Still two rows: the new type took the old row's place instead of being added beside it.
    EXPECT_EQ(readDisk(store.path()).size(), 2u);
}

// getString hands out a reference into the store. It has to stay valid while thousands of keys are
// added, and a later setString on the same key must assign to that same string object, so the
// reference shows the new text.
TEST_F(PrefsStore, TextReferencesSurviveNewKeys) {
    store.setString("Name", "Player");
    const std::string& name = store.getString("Name");
    for (int i = 0; i < 5000; ++i) store.setFloat("CarDistance" + std::to_string(i), float(i));
    EXPECT_EQ(name, "Player");
    store.setString("Name", "A name too long for the small string buffer");
    EXPECT_EQ(name, "A name too long for the small string buffer");
    EXPECT_EQ(store.getFloat("CarDistance4999"), 4999.0f);
}

// The order is plain byte order: capitals come before small letters, so Revs precedes carhp3, and
// digits compare one by one, so CarHp10 precedes CarHp3 because '1' is less than '3'. A deleted
// key is left out even before any flush.
TEST_F(PrefsStore, ForEachSortedListsLiveKeysInOrder) {
    ASSERT_TRUE(store.open(dir.path()));
    for (const char* k : {"Revs", "CarHp3", "Acc", "carhp3", "CarHp10", "Brk"}) store.setInt(k, 1);
    store.deleteKey("Brk");
    EXPECT_EQ(dump(), (std::vector<std::string>{"Acc int 1", "CarHp10 int 1", "CarHp3 int 1", "Revs int 1",
                                                 "carhp3 int 1"}));
}

// Rows as an edited save or another build may hold them: a number kept as the other
// numeric type reads converted; a float out of a float's range takes its first-start value.
TEST_F(PrefsStore, NumbersOfTheOtherTypeConvertAndOutOfRangeFloatsFallBack) {
    struct Row {
        const char* sql;  // the row as it is in the file
        const char* key;
        bool readAsInt;
        // A double holds the int and float expectations alike; it is cast to the type being read.
        double expected;
        // Null means that the log is not checked for this row.
        const char* logged;  // what the log says about it
    };
    // The values are key, type, ival, fval and sval, with type 0 for int, 1 for float and 2 for
    // string. Reading a float as int rounds halves to the even neighbour, 2.5 to 2 and 3.5 to 4,
    // and clamps 1e10 to INT_MAX. 1e300 does not fit a float, so XP gets its fallback of 100.
    const Row rows[] = {
        {"('Coins', 0, 777, NULL, NULL)", "Coins", false, 777.0, "stored as int but read as float"},
        {"('Start', 1, NULL, 1.0, NULL)", "Start", true, 1.0, "stored as float but read as int"},
        {"('HalfDown', 1, NULL, 2.5, NULL)", "HalfDown", true, 2.0, "read as int"},
        {"('HalfUp', 1, NULL, 3.5, NULL)", "HalfUp", true, 4.0, "read as int"},
        {"('TooBig', 1, NULL, 1e10, NULL)", "TooBig", true, double(INT_MAX), "read as int"},
        {"('XP', 1, NULL, 1e300, NULL)", "XP", false, 100.0, "out of range"},
        {"('CarDistance0', 1, NULL, -1e300, NULL)", "CarDistance0", false, 0.0, "out of range"},
        {"('Name', 2, NULL, NULL, 'Player')", "Name", false, 0.0, nullptr},
    };
    {
        // The store creates the file and its table; it is closed again before a raw connection
        // adds rows, so the next open has to load them.
        ASSERT_TRUE(store.open(dir.path()));
        store.setInt("Marker", 1);
        store.close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "tarmac.db").c_str(), &db), SQLITE_OK);
        for (const Row& r : rows) {
            const std::string sql = std::string("INSERT INTO prefs VALUES ") + r.sql;
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << r.sql;
        }
        sqlite3_close(db);
    }
    engine::log::Capture log;
    // Set before open, so it is in place whenever the store meets a value it has to replace.
    store.setFloatFallback([](std::string_view key) { return key == "XP" ? 100.0f : 0.0f; });
    ASSERT_TRUE(store.open(dir.path()));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // The second read must return the same value without another log line; the count of 1
        // below covers both reads.
        for (int twice = 0; twice < 2; ++twice) {
            if (r.readAsInt)
                EXPECT_EQ(store.getInt(r.key), int(r.expected));
            else
                EXPECT_EQ(store.getFloat(r.key), float(r.expected));
        }
        if (r.logged) EXPECT_EQ(log.count("\"" + std::string(r.key) + "\""), 1u) << "logged once";
        if (r.logged) EXPECT_TRUE(log.contains(r.logged));
    }
    store.close();
    // Drops the messages of the first load, so the last check sees only what this open and read
    // log.
    log.clear();
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getFloat("XP"), 100.0f) << "the repaired value was written back";
    EXPECT_FALSE(log.contains("out of range"));
}

// Floats print as plain decimals, without an exponent or a trailing ".0": 1e-7f gives 0.0000001.
// Only the field matching the type is used, and an empty string still leaves the space after
// "string".
TEST(PrefsLine, FormatsTheDumpLine) {
    struct Case {
        const char* key;
        Prefs::Type type;
        int i;
        float f;
        const char* s;
        const char* line;
    };
    const Case cases[] = {
        {"Coins", Prefs::Type::Float, 0, 15000.0f, "", "Coins float 15000"},
        {"Start", Prefs::Type::Int, 1, 0, "", "Start int 1"},
        {"Name", Prefs::Type::String, 0, 0, "Player", "Name string Player"},
        {"CarSpeed", Prefs::Type::Float, 0, 0.28f, "", "CarSpeed float 0.28"},
        {"XP", Prefs::Type::Float, 0, 69420.0f, "", "XP float 69420"},
        {"Small", Prefs::Type::Float, 0, 1e-7f, "", "Small float 0.0000001"},
        {"CarPrice5", Prefs::Type::Float, 0, 300000.0f, "", "CarPrice5 float 300000"},
        {"Drive", Prefs::Type::Int, -1, 0, "", "Drive int -1"},
        {"Plate", Prefs::Type::String, 0, 0, "", "Plate string "},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::formatPrefLine(c.key, c.type, c.i, c.f, c.s), c.line);

    // The shortest text still names the very same float.
    for (float f : {0.1f, 1.0f / 3.0f, 123456.79f, 3.4028235e38f, 1.17549435e-38f, 2.0f / 7.0f}) {
        // "K float " is 8 characters long, so the number to parse starts at offset 8.
        const std::string line = engine::formatPrefLine("K", Prefs::Type::Float, 0, f, "");
        EXPECT_EQ(std::strtof(line.c_str() + 8, nullptr), f) << line;
    }
}

TEST(PrefsHeap, ReadsAndSameTypeWritesOfExistingKeysDoNotAllocate) {
    Prefs store;  // the working copy is the same with or without a file
    // libstdc++ keeps up to 15 characters inside the string object itself, so this key sits right
    // at that limit and longKey lies beyond it.
    const std::string fifteen = "SteeringSense15";
    ASSERT_EQ(fifteen.size(), 15u);
    const std::string longKey = "AKeyLongerThanTheSmallStringBuffer";
    store.setFloat("CarSpeed", 1.0f);
    store.setInt("Drive", 1);
    store.setString("Name", "Player");
    store.setFloat(fifteen, 1.0f);
    store.setFloat(longKey, 1.0f);
    // Every key the loop writes is touched before counting starts, SOS as a deleted one, because a
    // key's first use may allocate.
    store.deleteKey("SOS");

    prefs_test::startCountingAllocations();
    float sum = 0;
    for (int n = 0; n < 1000; ++n) {
        store.setFloat("CarSpeed", float(n));
        store.setFloat(fifteen, float(n) * 2);
        store.setFloat(longKey, float(n) * 3);
        store.setInt("Drive", n & 1);
        // Both names have six letters, so the stored string never has to grow.
        store.setString("Name", n & 1 ? "Driver" : "Player");
        store.setInt("SOS", 1);  // a deleted key comes back in its old slot
        store.deleteKey("SOS");
        sum += store.getFloat("CarSpeed") + store.getFloat(fifteen) + store.getFloat(longKey) +
               float(store.getInt("Drive")) + float(store.getString("Name").size()) + store.getFloat("Missing");
    }
    // The loop only adds up a sum; gtest's checks wait until counting is over, as they may
    // allocate themselves.
    EXPECT_EQ(prefs_test::stopCountingAllocations(), 0);
    EXPECT_GT(sum, 0.0f);
    // The last round has n = 999, and 999 * 3 = 2997.
    EXPECT_EQ(store.getFloat(longKey), 2997.0f);

    // The counter does see the store's allocations: a new long key needs the heap.
    prefs_test::startCountingAllocations();
    store.setFloat("AnotherKeyLongerThanTheSmallStringBuffer", 1.0f);
    EXPECT_GT(prefs_test::stopCountingAllocations(), 0);
}

}  // namespace
