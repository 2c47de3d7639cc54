// The zone rules with a car timed to the frame: only a stop of 0.9 s inside opens the
// zone's menu, once per visit, and only for the player's car.
#include <gtest/gtest.h>

#include "challenges/ZoneScene.h"
#include "engine/core/Object.h"

namespace {

using challengestest::ZoneScene;
using Kind = challenges::MapTriggerPoints::ItemType;

struct KindCase {
    const char* name;
    Kind kind;
    int opensOnStop;  // a repair shop only shows its prompt
};

class ZoneRules : public ::testing::TestWithParam<KindCase> {
protected:
    ZoneScene z{GetParam().kind};
    // Car fully inside the 8 m zone: its front 1 m past the middle.
    static constexpr float Inside = 1.0f;
    static constexpr float Beyond = ZoneScene::ZoneHalf + 2.0f * ZoneScene::CarHalf + 1.0f;
};

TEST_P(ZoneRules, DrivingThroughWithoutStoppingOpensNothing) {
    bool promptSeen = false;
    z.car().speed = 8.0f;
    while (z.carZ() - ZoneScene::CarHalf < ZoneScene::ZoneHalf + 1.0f) {
        z.run(1.0 / 60.0);
        promptSeen = promptSeen || z.prompt().activeSelf();
    }
    EXPECT_TRUE(promptSeen) << "the zone never saw the car";
    EXPECT_FALSE(z.prompt().activeSelf());
    EXPECT_FALSE(z.zone().isIn);
    z.car().speed = 0.0f;
    z.run(3.0);
    EXPECT_EQ(z.opens(), 0);
}

TEST_P(ZoneRules, StoppingInsideOpensAfterNineTenthsOfASecondOnce) {
    z.driveTo(Inside, 8.0f);
    z.car().speed = 0.0f;
    EXPECT_TRUE(z.zone().isIn);
    EXPECT_TRUE(z.prompt().activeSelf());
    z.run(0.85);
    EXPECT_EQ(z.opens(), 0) << "opened before 0.9 s at rest";
    z.run(0.15);
    EXPECT_EQ(z.opens(), GetParam().opensOnStop);
    z.run(5.0);
    EXPECT_EQ(z.opens(), GetParam().opensOnStop) << "a stop opens the menu once";
}

TEST_P(ZoneRules, LeavingWithinTheWaitOpensNothing) {
    z.driveTo(ZoneScene::ZoneHalf - 0.5f, 8.0f);
    z.car().speed = 0.0f;
    z.run(0.5);
    ASSERT_TRUE(z.zone().isIn);
    z.driveTo(Beyond, 30.0f);  // out in well under the remaining 0.4 s
    EXPECT_FALSE(z.zone().isIn);
    EXPECT_FALSE(z.prompt().activeSelf());
    z.car().speed = 0.0f;
    z.run(3.0);
    EXPECT_EQ(z.opens(), 0);
}

TEST_P(ZoneRules, ReenteringSeveralTimesOpensOncePerVisit) {
    // In and out four times, each time resting inside for less than the wait.
    for (int visit = 0; visit < 4; ++visit) {
        z.driveTo(Inside, 20.0f);
        z.car().speed = 0.0f;
        z.run(0.4);
        ASSERT_TRUE(z.zone().isIn) << "visit " << visit;
        z.car().speed = -30.0f;
        while (z.carZ() + ZoneScene::CarHalf > -ZoneScene::ZoneHalf - 1.0f) z.run(1.0 / 60.0);
        z.car().speed = 0.0f;
        z.run(0.2);
        ASSERT_FALSE(z.zone().isIn) << "visit " << visit;
    }
    EXPECT_EQ(z.opens(), 0);
    z.driveTo(Inside, 20.0f);
    z.car().speed = 0.0f;
    z.run(2.0);
    EXPECT_EQ(z.opens(), GetParam().opensOnStop);
    z.run(3.0);
    EXPECT_EQ(z.opens(), GetParam().opensOnStop);

    // A new visit opens the menu again (for the challenge menu: the same flip closes it).
    z.driveTo(Beyond, 20.0f);
    z.car().speed = -20.0f;
    while (z.carZ() > Inside) z.run(1.0 / 60.0);
    z.car().speed = 0.0f;
    z.run(2.0);
    EXPECT_EQ(z.opens(), 2 * GetParam().opensOnStop);
}

TEST_P(ZoneRules, TrafficStoppingInsideIsIgnored) {
    z.car().object().tag = "AIVehicle";
    z.driveTo(Inside, 8.0f);
    z.car().speed = 0.0f;
    z.run(3.0);
    EXPECT_FALSE(z.zone().isIn);
    EXPECT_FALSE(z.prompt().activeSelf());
    EXPECT_EQ(z.opens(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoneRules,
                         ::testing::Values(KindCase{"gas", Kind::gas, 1}, KindCase{"challenge", Kind::challenge, 1},
                                           KindCase{"parking", Kind::parking, 1},
                                           KindCase{"repairShop", Kind::repairShop, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
