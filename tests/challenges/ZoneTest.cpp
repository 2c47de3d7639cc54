// The zone rules with a car timed to the frame: only a stop of 0.9 s inside opens the
// zone's menu, once per visit, and only for the player's car (its body, not the trigger
// volumes it carries).
#include <gtest/gtest.h>

#include <memory>

#include "challenges/ParkingChallenge.h"
#include "challenges/ZoneScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "scenes/CarTemplates.h"
#include "support/TestStore.h"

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

// The player's car carries a near-miss zone that reaches 1.5 m past its doors. A map zone or
// a parking corner that only that zone overlaps must not count as the car being there; the
// body itself does. The world keeps its default layers here, so nothing but the player-car
// rule keeps the two triggers apart.
namespace {

// Counts the trigger contacts the near-miss zone itself hears.
struct TriggerProbe : engine::Component {
    int enters = 0;
    void onTriggerEnter(engine::Collider&) override { ++enters; }
};

TEST(PlayerCarZones, TheNearMissZoneAloneIsNotTheCarButTheBodyIs) {
    test_support::TestStore store{"playerzones"};
    engine::Engine eng;
    auto owned = std::make_unique<engine::Scene>("player zones");
    engine::Scene& s = *owned;
    s.system<engine::PhysicsWorld>();
    engine::Object& ground = s.createObject("Ground");
    ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
    ground.addComponent<engine::BoxCollider>().size = {200.0f, 1.0f, 200.0f};

    engine::Object& car = scenes::carTemplate(0)(s, {0.0f, 0.3f, 0.0f}, engine::Quat(1, 0, 0, 0));
    engine::Object* nearMiss = car.findChild(scenes::NearMissZoneName);
    ASSERT_NE(nearMiss, nullptr);
    auto& probe = nearMiss->addComponent<TriggerProbe>();

    // Two 3 m boxes whose near faces stand 0.75 m off the body's flanks, one either side.
    const float halfWidth = scenes::catalogueCar(0).bodySize.x * 0.5f;
    const float off = halfWidth + 0.75f + 1.5f;
    auto zoneBox = [&](const char* name, float x) -> engine::Object& {
        engine::Object& o = s.createObject(name);
        o.transform().localPosition = {x, 1.0f, 0.0f};
        auto& box = o.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {3.0f, 3.0f, 3.0f};
        return o;
    };
    engine::Object& zoneObject = zoneBox("Zone", off);
    auto& zone = zoneObject.addComponent<challenges::MapTriggerPoints>();
    zone.itemType = Kind::repairShop;
    engine::Object& cornerObject = zoneBox("Corner", -off);
    auto& corner = cornerObject.addComponent<challenges::ParkingSpotTrigger>();

    eng.scenes().setActive(std::move(owned));
    eng.runFor(0.5);
    ASSERT_GE(probe.enters, 2) << "the near-miss zone never reached the boxes";
    EXPECT_FALSE(zone.isIn);
    EXPECT_FALSE(corner.isIn);

    // Moved over the body, both see the car.
    for (engine::Object* o : {&zoneObject, &cornerObject}) {
        o->transform().localPosition.x = 0.0f;
        o->getComponent<engine::BoxCollider>()->syncTransform();
    }
    eng.runFor(0.2);
    EXPECT_TRUE(zone.isIn);
    EXPECT_TRUE(corner.isIn);
    eng.shutdown();
}

}  // namespace
