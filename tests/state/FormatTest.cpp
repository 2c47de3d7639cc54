/*
 * Fixes the exact text that the number and time formatters give, above all at carries, halves,
 * signs, zero and non-finite input. Number tests send a table through expectAll, while the time
 * tests compare several formats of the same span. A number remembers whether it came from a float,
 * which matters for its digits: general shows 1234567.8f as 1234568 but the double 1234567.25 in
 * full. Tests of bad input also count log messages, so their capture is made before the calls.
 */
#include "state/Format.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// The literal's type is part of the case: adding or dropping an f suffix changes what fmt::Number
// is built from.
struct NumberCase {
    fmt::Number in;
    const char* expected;
};

void expectAll(const std::function<std::string(fmt::Number)>& format, std::initializer_list<NumberCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(format(c.in), c.expected) << "value " << c.in.value << (c.in.isFloat ? " (float)" : "");
}

// Halves go away from zero here, so 2.5 gives 3 where half-to-even would give 2. INT_MIN is listed
// because its magnitude does not fit an int, so a plain negation would overflow. 3.0e38f is not
// exactly a 3 with 38 zeros, yet the text must read that way.
TEST(Format, Grouped0RoundsHalvesAwayFromZeroAndGroupsThousands) {
    expectAll(fmt::grouped0, {
        {0.0f, "0"},
        {999.0f, "999"},
        {1000.0f, "1,000"},
        {999999.0f, "999,999"},
        {1000000.0f, "1,000,000"},
        {999.5f, "1,000"},  // the carry opens a new group
        {2.5f, "3"},
        {3.5f, "4"},
        {0.5f, "1"},
        {0.49f, "0"},
        {-2.5f, "-3"},
        {-1234.5f, "-1,235"},
        {-0.4f, "0"},  // rounds to zero: no "-0"
        {12345678.0f, "12,345,678"},  // whole numbers a float holds exactly are shown in full
        {-1000000, "-1,000,000"},
        {INT_MIN, "-2,147,483,648"},
        {3.0e38f, "300,000,000,000,000,000,000,000,000,000,000,000,000"},
    });
}

TEST(Format, Grouped1ShowsExactlyOneDecimal) {
    expectAll(fmt::grouped1, {
        {0.0f, "0.0"},
        {1.5f, "1.5"},
        {7.0f, "7.0"},
        {0.05f, "0.1"},
        {0.35f, "0.4"},  // 0.3499999940 in binary, still rounded as the 0.35 it was written as
        {0.04f, "0.0"},
        {-0.04f, "0.0"},
        {-0.05f, "-0.1"},
        {999.95f, "1,000.0"},
        {1234.56f, "1,234.6"},
        {999999.9f, "999,999.9"},
        {2.25, "2.3"},  // an exact half of a double rounds away from zero too
        {0.15, "0.2"},  // 0.1499999999999999944 as a double
    });
}

// Rounding comes before padding, so 9.5 gives 10, and the sign does not count as a digit, so -5
// gives -05. Nothing wraps at sixty: 59.5 gives 60.
TEST(Format, TwoDigitsPadsToAtLeastTwoDigits) {
    expectAll(fmt::twoDigits, {
        {0, "00"},
        {5, "05"},
        {59, "59"},
        {123, "123"},
        {-5, "-05"},
        {4.4f, "04"},
        {9.5f, "10"},
        {59.5f, "60"},
    });
}

// For floats the exponent form starts at 1E+07 and below 0.0001: 9999999 and 0.0001 are still
// plain, 10000000 and 0.00001 are not. Negative zero loses its sign.
TEST(Format, GeneralShowsUpToSevenSignificantDigitsOfAFloat) {
    expectAll(fmt::general, {
        {0.0f, "0"},
        {-0.0f, "0"},
        {100.0f, "100"},
        {12.5f, "12.5"},
        {-12.5f, "-12.5"},
        {0.1f, "0.1"},
        {9.35f, "9.35"},
        {13.7f, "13.7"},
        {1234567.0f, "1234567"},
        {1234567.8f, "1234568"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {10000000.0f, "1E+07"},
        {1.5e9f, "1.5E+09"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012345f, "1.2345E-05"},
        {1234567.25, "1234567.25"},  // a double keeps fifteen digits
    });
}

TEST(Format, NonFiniteNumbersAreNamedAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& format : {fmt::grouped0, fmt::grouped1, fmt::twoDigits, fmt::general}) {
        // A new capture for each formatter keeps the count at its own three messages.
        engine::log::Capture log;
        EXPECT_EQ(format(nan), "NaN");
        EXPECT_EQ(format(inf), "Infinity");
        EXPECT_EQ(format(-inf), "-Infinity");
        EXPECT_EQ(log.count("a number to show is"), 3u);
        EXPECT_TRUE(log.contains("NaN", "format"));
    }
}

struct TimeCase {
    double seconds;
    const char* tenths;
    const char* hundredths;
    const char* minutesSeconds;
};

// A span is rounded to whole milliseconds and then cut, not rounded again: 0.0049 s is 5 ms and
// shows 00 hundredths, while 59.99 s shows 9 tenths instead of carrying to a minute. Hours are not
// split off, so 3600 s reads 60:00.
TEST(Format, TimeSpansShowTotalMinutesAndCutTheFraction) {
    const TimeCase cases[] = {
        {0.0, "0:00:0", "0:00:00", "0:00"},
        {59.99f, "0:59:9", "0:59:99", "0:59"},
        {60.0, "1:00:0", "1:00:00", "1:00"},
        {200.0, "3:20:0", "3:20:00", "3:20"},
        {0.7f, "0:00:7", "0:00:70", "0:00"},  // 0.69999999 as a float: taken to the millisecond first
        {1.29f, "0:01:2", "0:01:29", "0:01"},
        {0.0049, "0:00:0", "0:00:00", "0:00"},
        {0.0096, "0:00:0", "0:00:01", "0:00"},  // 9.6 ms is 10 ms
        {3600.0, "60:00:0", "60:00:00", "60:00"},
        {61 * 60 + 5.25, "61:05:2", "61:05:25", "61:05"},
        {-5.55, "-0:05:5", "-0:05:55", "-0:05"},
        {-0.04, "0:00:0", "-0:00:04", "0:00"},  // no sign on a span that shows as zero
        {-61.0, "-1:01:0", "-1:01:00", "-1:01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmt::timeTenths(c.seconds), c.tenths) << c.seconds << " s";
        EXPECT_EQ(fmt::timeHundredths(c.seconds), c.hundredths) << c.seconds << " s";
        EXPECT_EQ(fmt::minutesSeconds(c.seconds), c.minutesSeconds) << c.seconds << " s";
    }
}

// A finite value can be out of range too, as -1e30 is. The last check is 1e12 = 16666666666 * 60 +
// 40, a minute count too large for 32 bits.
TEST(Format, TimeSpansOutOfRangeShowZeroAndAreLogged) {
    engine::log::Capture log;
    EXPECT_EQ(fmt::timeTenths(std::numeric_limits<double>::quiet_NaN()), "0:00:0");
    EXPECT_EQ(fmt::timeHundredths(std::numeric_limits<float>::infinity()), "0:00:00");
    EXPECT_EQ(fmt::minutesSeconds(-1e30), "0:00");
    EXPECT_EQ(log.count("cannot show a time of"), 3u);
    EXPECT_TRUE(log.contains("-1e+30", "format"));
    // The largest span still shown is far beyond any drive and does not overflow.
    EXPECT_EQ(fmt::minutesSeconds(1e12), "16666666666:40");
}

// 2.4999998 and 2.5000002 are the floats next to 2.5, so only an exact half may go to the even
// side. For 8388609, adding 0.5 in float arithmetic would already give 8388610. The -0.5 row also
// accepts -0.0, which compares equal to 0.
TEST(Format, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    const struct {
        float in, expected;
    } cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},       {2.5f, 2.0f},         {3.5f, 4.0f},   {-0.5f, 0.0f},
        {-1.5f, -2.0f}, {-2.5f, -2.0f},     {2.4999998f, 2.0f},   {2.5000002f, 3.0f},
        {0.51f, 1.0f},  {1e10f, 1e10f},     {8388609.0f, 8388609.0f},  // 2^23 + 1: already whole
    };
    for (const auto& c : cases) EXPECT_EQ(fmt::roundHalfEven(c.in), c.expected) << c.in;
}

}  // namespace
