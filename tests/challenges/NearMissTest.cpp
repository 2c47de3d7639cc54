// The near-miss bonus on a real road, headless: the player's car from its template holds a
// speed on cruise control past traffic cars from their template, parked beside its lane;
// the zone on the car flags the pass and the map's banner pays 4 XP, shows and drains. Last,
// the same on MOUNTAIN CITY as the game builds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "challenges/CarMenuEffects.h"
#include "challenges/NearMiss.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scenes/CarTemplates.h"
#include "scenes/MapScene.h"
#include "scenes/TrafficCarTemplates.h"
#include "scenes/hud/NearMissHud.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "state/TrafficDensity.h"
#include "support/HeadlessGame.h"
#include "support/TestStore.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficScene.h"
#include "traffic/TrafficTags.h"

namespace {

using traffictest::TrafficScene;

// Centre distance across the road from the player's lane: the bodies 1.1 m apart, well
// inside the zone's 1.5 m; 4 m apart leaves them outside it.
constexpr float CloseBeside = 2.9f;
constexpr float FarBeside = 5.8f;

class NearMissRoad : public ::testing::Test {
protected:
    void SetUp() override {
        t.ground();
        hud = scenes::hud::buildNearMissHud(t.scene());
        player = &t.playerCar({0.0f, 0.3f, 0.0f});
        zone = player->findChild(scenes::NearMissZoneName)->getComponent<challenges::NearMiss>();
    }

    // The player's car rolls along +Z at `kmh`, held there by cruise control.
    void cruise(float kmh) {
        const float v = kmh / 3.6f;
        player->getComponent<engine::RigidBody>()->setVelocity({0.0f, 0.0f, v});
        engine::prefs().setInt(keys::Drive, 1);  // in R or N the car tops out at reverse speed
        engine::prefs().setInt(keys::CruiseC, 1);
        engine::prefs().setFloat(keys::CruiseCSpeed, v);
    }
    engine::Object& parkedTraffic(float x, float z) {
        return t.trafficCar(0, {x, 0.3f, z}, nullptr).object();  // no node to drive to: it stands
    }
    float playerZ() const { return player->transform().position().z; }
    // Frames until the player's car is `metres` past z.
    void driveBeyond(float z, float metres = 8.0f) {
        for (int i = 0; i < 60 * 30 && playerZ() < z + metres; ++i) t.frames(1);
    }
    static float xp() { return engine::prefs().getFloat(keys::XP); }

    TrafficScene t;
    scenes::hud::NearMissHud hud;
    engine::Object* player = nullptr;
    challenges::NearMiss* zone = nullptr;
};

struct PassCase {
    const char* name;
    float kmh;
    float beside;
    bool pays;
};

class NearMissPass : public NearMissRoad, public ::testing::WithParamInterface<PassCase> {};

TEST_P(NearMissPass, PaysFourXpOnceAboveTheLimitAndShowsTheBanner) {
    const PassCase c = GetParam();
    parkedTraffic(c.beside, 60.0f);
    engine::prefs().setFloat(keys::XP, 100.0f);
    cruise(c.kmh);
    driveBeyond(60.0f);
    ASSERT_GT(playerZ(), 60.0f) << "the car did not get past";
    ASSERT_NEAR(engine::prefs().getFloat(keys::CarSpeed) * 3.6f, c.kmh, 1.0f) << "the cruise held the speed";
    if (!c.pays) {
        t.run(5.0);
        EXPECT_EQ(xp(), 100.0f);
        EXPECT_FALSE(hud.banner->isOn());
        EXPECT_EQ(hud.effects->nearOk, 0);
        return;
    }
    EXPECT_EQ(xp(), 104.0f);
    EXPECT_TRUE(hud.banner->isOn());
    EXPECT_EQ(hud.title->text, "NEAR MISS +4XP");
    EXPECT_TRUE(engine::AudioMixer::isPlaying(scenes::hud::NearMissClip));
    t.run(2.0);
    EXPECT_NEAR(hud.fill->fillAmount(), 0.5f, 0.1f) << "the bar drains over the 4 seconds";
    EXPECT_TRUE(hud.banner->isOn());
    t.run(2.2);
    EXPECT_FALSE(hud.banner->isOn());
    EXPECT_EQ(engine::prefs().getInt(keys::Nearmiss), 0);
    EXPECT_EQ(hud.effects->nearOk, 0);
    t.run(3.0);
    EXPECT_EQ(xp(), 104.0f) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Speeds, NearMissPass,
                         ::testing::Values(PassCase{"At130", 130.0f, CloseBeside, true},
                                           PassCase{"At126", 126.0f, CloseBeside, true},
                                           PassCase{"At124", 124.0f, CloseBeside, false},
                                           PassCase{"At100", 100.0f, CloseBeside, false},
                                           PassCase{"FarBesideAt130", 130.0f, FarBeside, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

TEST_F(NearMissRoad, ATrafficCarThatTouchedTheCarPaysNothingWhenItLeaves) {
    // A side-swipe: the parked car's flank 10 cm into the player's path.
    engine::Object& traffic = parkedTraffic(1.75f, 60.0f);
    engine::prefs().setFloat(keys::XP, 100.0f);
    cruise(130.0f);
    bool touched = false;
    for (int i = 0; i < 60 * 10 && playerZ() < 80.0f; ++i) {
        t.frames(1);
        touched = touched || zone->wasTouched(traffic);
    }
    ASSERT_TRUE(touched) << "the cars never touched";
    ASSERT_GT(engine::prefs().getFloat(keys::CarSpeed) * 3.6f, 125.0f) << "still fast enough for a near miss";
    t.run(1.0);
    EXPECT_FALSE(zone->wasTouched(traffic)) << "forgotten once it left";
    EXPECT_EQ(xp(), 100.0f);
    EXPECT_FALSE(hud.banner->isOn());
}

TEST_F(NearMissRoad, ThreePassesWithinTwoSecondsPayOnceAndOneFourAndAHalfSecondsLaterPaysAgain) {
    cruise(130.0f);
    const float v = 130.0f / 3.6f;
    // Three cars 30 m apart (under a second at this speed between each), the fourth 4.5 s
    // of driving after the third; on alternate sides of the lane.
    const float firstZ = 40.0f, lastZ = firstZ + 60.0f + 4.5f * v;
    for (int k = 0; k < 3; ++k) parkedTraffic(k % 2 == 0 ? CloseBeside : -CloseBeside, firstZ + 30.0f * float(k));
    parkedTraffic(CloseBeside, lastZ);
    engine::prefs().setFloat(keys::XP, 100.0f);

    driveBeyond(firstZ);
    EXPECT_EQ(xp(), 104.0f);
    driveBeyond(firstZ + 60.0f);
    EXPECT_EQ(xp(), 104.0f) << "the second and third pass came while the banner was up";
    EXPECT_TRUE(hud.banner->isOn());
    driveBeyond(lastZ);
    EXPECT_EQ(xp(), 108.0f);
    EXPECT_TRUE(hud.banner->isOn());
}

// Only a traffic car's body counts: not a pedestrian, a post, or another body on the road.
TEST_F(NearMissRoad, PedestriansAndStaticObjectsNeverCount) {
    engine::Object& person = t.scene().createObject("Pedestrian");
    person.tag = traffic::HumansTag;
    person.transform().localPosition = {CloseBeside - 0.5f, 0.9f, 40.0f};
    person.addComponent<engine::BoxCollider>().size = {0.5f, 1.8f, 0.4f};
    person.addComponent<engine::RigidBody>().setKinematic(true);
    engine::Object& post = t.scene().createObject("Post");
    post.transform().localPosition = {-CloseBeside + 0.8f, 1.0f, 70.0f};
    post.addComponent<engine::BoxCollider>().size = {0.2f, 2.0f, 0.2f};
    engine::prefs().setFloat(keys::XP, 100.0f);
    cruise(130.0f);
    driveBeyond(70.0f);
    t.run(0.5);
    EXPECT_EQ(xp(), 100.0f);
    EXPECT_FALSE(hud.banner->isOn());
}

}  // namespace

// The whole of MOUNTAIN CITY as the game builds it: the spawned player's car, set rolling at
// 130 km/h and held there with the HUD's CRUISE button, passes a traffic car standing beside
// its lane; the map's own banner pays and shows.
namespace {

TEST(NearMissOnTheMap, APassAtSpeedPaysThroughTheMapsBanner) {
    if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
    test_support::HeadlessGame game{"nearmissmap"};
    engine::Engine& eng = game.eng;
    test_support::TestStore& store = game.store;
    // Only the test's own traffic car: the map's spawner places none.
    state::storeTrafficDensity(state::TrafficDensity::Off);
    store->setInt(keys::Nearmiss, 1);  // left over from an earlier drive: not paid on this one
    auto owned = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
    ASSERT_TRUE(scenes::buildMapScene(*owned, 2, scenes::mountainCityPath()));
    engine::Scene& s = eng.scenes().setActive(std::move(owned));
    eng.runFor(1.0);  // the car settles on its wheels
    EXPECT_FALSE(store->hasKey(keys::Nearmiss));

    engine::Object* car = s.findWithTag(traffic::PlayerTag);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->findChild(scenes::NearMissZoneName), nullptr) << "the spawned car carries the zone";
    auto* effects = s.findComponent<challenges::CarMenuEffects>();
    ASSERT_NE(effects, nullptr);
    engine::ui::PanelAnimator* banner = effects->nearMissAnim.get();
    ASSERT_NE(banner, nullptr);

    // A traffic car 30 m down the lane, its flank a metre from the player's.
    const engine::Vec3 at = car->transform().position();
    const engine::Vec3 ahead = car->transform().forward(), right = car->transform().right();
    engine::Object* pool = s.find(scenes::mapnames::Traffic);
    ASSERT_NE(pool, nullptr);
    engine::Object& traffic =
        scenes::trafficCarTemplate(2)(s, at + ahead * 30.0f + right * CloseBeside + engine::Vec3(0, 0.4f, 0),
                                      car->transform().rotation());
    traffic.setParent(pool, true);
    traffic.setActive(true);

    const float before = store->getFloat(keys::XP);
    car->getComponent<engine::RigidBody>()->setVelocity(ahead * (130.0f / 3.6f));
    eng.frame(1.0f / 60.0f);
    eng.frame(1.0f / 60.0f);
    // CRUISE holds the speed the car has when pressed.
    engine::Object* cruiseButton = s.find("Cruise");
    ASSERT_NE(cruiseButton, nullptr);
    s.system<engine::ui::UiSystem>().layout();
    const engine::Vec2 p = engine::ui::rectOf(*cruiseButton).screenRect().center();
    auto* canvas = cruiseButton->getComponentInParent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    canvas->handlePointer(0, engine::TouchPhase::Began, p);
    canvas->handlePointer(0, engine::TouchPhase::Ended, p);
    ASSERT_EQ(store->getInt(keys::CruiseC), 1);

    for (int i = 0; i < 60 * 3 && glm::dot(car->transform().position() - at, ahead) < 40.0f; ++i)
        eng.frame(1.0f / 60.0f);
    EXPECT_GT(glm::dot(car->transform().position() - at, ahead), 40.0f) << "the car did not get past";
    EXPECT_EQ(store->getFloat(keys::XP), before + 4.0f);
    EXPECT_TRUE(banner->isOn());
    EXPECT_EQ(effects->title->text, "NEAR MISS +4XP");
    eng.shutdown();
}

}  // namespace
