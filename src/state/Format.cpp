/*
 * Turns numbers and seconds into the texts of the labels. The number formats work on decimal
 * digits, not on binary fractions: toDecimal takes the digits from std::to_chars, roundHalfAway
 * shortens them where a fixed number of decimals is wanted, and fixedText lays them out with
 * separators. Time texts go through whole milliseconds and integer division instead.
 */
#include "state/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"

namespace fmt {
namespace {

constexpr std::string_view kTag = "format";
// In milliseconds this is 10^15, which still fits the long long that llround returns.
constexpr double kMaxSeconds = 1e12;

// A finite value as decimal digits: value = -(if negative) 0.d1 d2 d3 ... x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    // 1234.5 is digits "12345" with point 4; 0.05 is digits "5" with point -1.
    int point = 0;
};

void trimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// `significantDigits` 0 asks for the shortest digits that read back as the same value.
Decimal toDecimal(Number x, int significantDigits) {
    char buf[64];
    char* const end = buf + sizeof buf;
    std::to_chars_result r;
    // The precision counts the digits after the first, hence the - 1. A float is converted back to
    // float so that the shortest text is sought among floats: 0.35f gives 3.5e-01.
    if (significantDigits > 0)
        r = std::to_chars(buf, end, x.value, std::chars_format::scientific, significantDigits - 1);
    else if (x.isFloat)
        r = std::to_chars(buf, end, float(x.value), std::chars_format::scientific);
    else
        r = std::to_chars(buf, end, x.value, std::chars_format::scientific);

    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    int exponent = 0;
    if (p < r.ptr && ++p < r.ptr) {
        // from_chars does not accept a leading plus.
        if (*p == '+') ++p;
        std::from_chars(p, r.ptr, exponent);
    }
    d.point = exponent + 1;
    trimTrailingZeros(d);  // a zero comes out as "0e+00" and ends up with no digits
    return d;
}

// Keeps `decimals` digits after the point; a dropped half or more rounds away from zero.
void roundHalfAway(Decimal& d, int decimals) {
    // The number of digits that stay. 0.05 to one decimal keeps -1 + 1 = 0 digits, and its dropped
    // 5 rounds up to 0.1. Below 0, the first dropped place is a zero ahead of the digits, so the
    // result is 0.
    const int keep = d.point + decimals;
    if (keep >= int(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    // Trailing nines become zeros, which are not stored, and the carry goes to the digit before
    // them: 1.299 to two decimals goes from "129" to "12" to "13", shown as 1.30.
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        if (d.digits.empty()) {  // 9.96 -> 10.0: the carry makes a new leading digit
            d.digits = "1";
            d.point += 1;
        } else {
            d.digits.back()++;
        }
    }
    trimTrailingZeros(d);
}

std::string fixedText(const Decimal& d, int decimals, int minIntegerDigits, bool grouping) {
    const int n = int(d.digits.size());
    // Places outside the stored digits read as 0, which fills in both the end of 1000000 (digits
    // "1") and the zero after the point in 0.05.
    auto digitAt = [&](int i) { return i >= 0 && i < n ? d.digits[size_t(i)] : '0'; };

    std::string integer;
    for (int i = 0; i < d.point; ++i) integer += digitAt(i);
    if (int(integer.size()) < minIntegerDigits) integer.insert(0, size_t(minIntegerDigits) - integer.size(), '0');

    std::string out;
    if (d.negative && !d.digits.empty()) out += '-';  // a value rounded to 0 shows no sign
    for (size_t i = 0; i < integer.size(); ++i) {
        if (grouping && i > 0 && (integer.size() - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += digitAt(d.point + i);
    }
    return out;
}

std::optional<std::string> nonFiniteText(double v) {
    if (std::isfinite(v)) return std::nullopt;
    std::string text = std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
    engine::log::warn(kTag, "a number to show is " + text);
    return text;
}

std::string rounded(Number x, int decimals, int minIntegerDigits, bool grouping) {
    // Has to come first: toDecimal would take the letters of "inf" or "nan" for digits.
    if (auto text = nonFiniteText(x.value)) return *text;
    Decimal d = toDecimal(x, 0);
    roundHalfAway(d, decimals);
    return fixedText(d, decimals, minIntegerDigits, grouping);
}

std::string timeSpan(double seconds, int fractionDigits) {
    // Negated so that NaN, for which <= is false, is caught too.
    if (!(std::fabs(seconds) <= kMaxSeconds)) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", seconds);
        engine::log::warn(kTag, std::string("cannot show a time of ") + value + " s; showing 0");
        seconds = 0;
    }
    // To the nearest millisecond first: 0.7f is 0.69999999 s and must still read 0:00:7.
    long long ms = std::llround(seconds * 1000.0);
    const bool negative = ms < 0;
    if (negative) ms = -ms;
    const long long minutes = ms / 60000;
    const int secs = int(ms / 1000 % 60);
    const int fraction = fractionDigits == 1 ? int(ms % 1000 / 100) : fractionDigits == 2 ? int(ms % 1000 / 10) : 0;
    // -0.04 s in tenths is -40 ms, but its shown parts are all 0, so it reads 0:00:0 without a
    // sign.
    const bool nonZero = minutes != 0 || secs != 0 || fraction != 0;

    char buf[48];
    int len = std::snprintf(buf, sizeof buf, "%s%lld:%02d", negative && nonZero ? "-" : "", minutes, secs);
    if (fractionDigits == 1)
        std::snprintf(buf + len, sizeof buf - size_t(len), ":%d", fraction);
    else if (fractionDigits == 2)
        std::snprintf(buf + len, sizeof buf - size_t(len), ":%02d", fraction);
    return buf;
}

}  // namespace

std::string grouped0(Number x) { return rounded(x, 0, 1, true); }
std::string grouped1(Number x) { return rounded(x, 1, 1, true); }
std::string twoDigits(Number x) { return rounded(x, 0, 2, false); }

std::string general(Number x) {
    if (auto text = nonFiniteText(x.value)) return *text;
    const int precision = x.isFloat ? 7 : 15;
    const Decimal d = toDecimal(x, precision);
    // Zero has no digits, and digits[0] is read below.
    if (d.digits.empty()) return "0";

    const int exponent = d.point - 1;
    const int n = int(d.digits.size());
    // 12.5 has digits "125" and point 2, so one decimal; 100 has "1" and point 3, where the
    // negative difference becomes 0.
    if (exponent > -5 && exponent < precision) return fixedText(d, std::max(0, n - d.point), 1, false);

    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (n > 1) out += "." + d.digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + e;
}

std::string timeTenths(double seconds) { return timeSpan(seconds, 1); }
std::string timeHundredths(double seconds) { return timeSpan(seconds, 2); }
std::string minutesSeconds(double seconds) { return timeSpan(seconds, 0); }

float roundHalfEven(float x) {
    const float nearest = std::round(x);  // halves away from zero
    // 2.5 is exactly 0.5 from 3, so it becomes 2 * round(1.25) = 2; 3.5 becomes 2 * round(1.75) =
    // 4.
    if (std::fabs(nearest - x) == 0.5f) return 2.0f * std::round(x * 0.5f);
    return nearest;
}

std::string digitalSpeed(float metresPerSecond, float unitsPerMetrePerSecond) {
    // The negated test also sends NaN and negative speeds to "0".
    if (!(metresPerSecond > 0.5f)) return "0";
    return std::to_string(long(roundHalfEven(metresPerSecond * unitsPerMetrePerSecond)));
}

}  // namespace fmt
