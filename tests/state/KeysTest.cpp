/*
 * Checks that a key family called with an index gives exactly the text under which a value is
 * stored. Each call returns a KeyName that carries its own characters, so a table can hold many at
 * once. A changed spelling would cut existing stores off from their values.
 */
#include "state/Keys.h"

#include <climits>
#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

// Built at compile time: a family key needs no allocation and no run-time work.
static_assert(keys::carHp(3) == "CarHp3"sv);
static_assert(keys::highscoreDrag(10).view() == "HighscoreDrag10"sv);

struct FamilyCase {
    keys::KeyName key;
    std::string_view expected;
};

// The INT_MIN row needs 20 prefix characters, 11 for the number and a terminator, 32 bytes in all;
// a longer prefix raises that.
TEST(Keys, FamilyAppendsTheIndexInDecimalWithoutPadding) {
    const FamilyCase cases[] = {
        {keys::carHp(3), "CarHp3"},
        {keys::carBuy(0), "CarBuy0"},
        {keys::fuelCar(8), "FuelCar8"},
        {keys::highscoreDrag(10), "HighscoreDrag10"},
        {keys::raceBestTime(100), "RaceBestTime100"},
        {keys::socialBonus(1), "SocialBonus1"},
        {keys::highscoreDrag(-1), "HighscoreDrag-1"},
        // The longest prefix with the longest indices still fits the fixed buffer.
        {keys::highScoreDistanceHit(INT_MAX), "HighScoreDistanceHit2147483647"},
        {keys::highScoreDistanceHit(INT_MIN), "HighScoreDistanceHit-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key.view(), c.expected);
        // Equal lengths show that the terminator sits right after the last digit.
        EXPECT_EQ(std::strlen(c.key.c_str()), c.expected.size()) << c.expected;
    }
}

TEST(Keys, FamilyKeyConvertsToTheViewTheStoreTakes) {
    const keys::KeyName key = keys::carHpTxt(4);
    const std::string_view view = key;
    EXPECT_EQ(view, "CarHpTxt4");
    EXPECT_EQ(keys::carHpTxt.prefix(), "CarHpTxt");
    EXPECT_TRUE(keys::KeyName().view().empty());
}

}  // namespace
