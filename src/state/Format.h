#pragma once
// The number and time texts the player sees, in one place so every label of the game
// groups digits, rounds and shows times the same way. Separators are "," for thousands
// and "." for decimals whatever the device's language.
#include <string>

namespace fmt {

// A value to show, remembering whether it was a float: a float is read as the shortest
// decimal that gives it back (0.35f is 0.35, not 0.3499999940), so the binary noise of a
// float never moves a rounding. Built implicitly from float, double or int.
struct Number {
    Number(float v) : value(v), isFloat(true) {}
    Number(double v) : value(v), isFloat(false) {}
    Number(int v) : value(v), isFloat(false) {}

    double value;
    bool isFloat;
};

// Rounded number formats. They round halves away from zero (2.5 shows as "3", -2.5 as
// "-3"), put "-" before negative numbers and show no sign when the rounded value is 0.
// Non-finite values show as "NaN", "Infinity" or "-Infinity" and are logged.
std::string grouped0(Number x);   // "{0:#,0}": 1,234,568
std::string grouped1(Number x);   // "{0:#,0.0}": 1,234,567.8
std::string twoDigits(Number x);  // "{0:00}": 05, 59, 123

// The plain text of a number: up to seven significant digits for a float, no grouping,
// no trailing zeros, and the E notation from 10^7 up and below 10^-4: 100, 12.5, 0.1,
// 1234567, 1.234568E+07, 1E-05. A double shows fifteen digits, E notation from 10^15.
std::string general(Number x);

// Time spans from seconds: minutes, ":", two-digit seconds and, for the first two, ":" and
// tenths or hundredths of a second (200 s = "3:20:0"). Minutes are total minutes, so a
// 61-minute drive shows "61:05:0" instead of dropping the hour. The time is taken to the
// nearest millisecond, then the shown digits are cut, not rounded (59.99 s = "0:59:9"), so
// a stopwatch never shows a second it has not reached. Negative spans get a leading "-";
// values that are not finite or beyond 10^12 seconds are logged and shown as 0.
std::string timeTenths(double seconds);      // "m:ss:f"
std::string timeHundredths(double seconds);  // "m:ss:ff"
std::string minutesSeconds(double seconds);  // "m:ss"

// The game's "rounded to a whole number": nearest integer, halves to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2). Unlike the display formats above.
float roundHalfEven(float x);

// What the game's speed readouts multiply metres per second by.
inline constexpr float KmhPerMetrePerSecond = 3.6f;
inline constexpr float MphPerMetrePerSecond = 2.2369363f;
// A speed as every digital readout shows it: whole units, halves to even, and "0" up to
// half a metre a second so a car at rest never flickers "1".
std::string digitalSpeed(float metresPerSecond, float unitsPerMetrePerSecond);

}  // namespace fmt
