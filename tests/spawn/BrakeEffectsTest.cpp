// Brake heat and squeal read "CarSpeed" and "Brk" each frame; here the test holds those
// keys itself, as the car and the pedals would.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "state/Keys.h"
#include "vehicle/BrakeFade.h"
#include "vehicle/BrakeSqueak.h"
#include "spawn/SpawnScene.h"

namespace {

using spawntest::SpawnScene;

// Sets speed and pedal through drive(), steps whole frames, then reads what the brake components
// made of them. For the discs that is the heating time, the saved fade and the disc colour; for
// the squeal it is whether the source plays and how often it was started. Fade is speed in km/h
// times seconds of heating, divided by fadeResist, and it stops at one. Each case gets its own
// SpawnScene, so no heat or sound carries over.
constexpr float Frame = 1.0f / 60.0f;

void drive(SpawnScene& s, float kph, bool braking) {
    // The key holds metres per second while the tests speak in km/h: 81 km/h is stored as 22.5.
    s.store().setFloat(keys::CarSpeed, kph / 3.6f);
    s.store().setInt(keys::Brk, braking ? 1 : 0);
}

// Plain pointers into the scene's objects, valid only while the SpawnScene lives.
struct Discs {
    vehicle::BrakeFade* fade;
    engine::MeshRenderer* front;
    engine::MeshRenderer* rear;
};

Discs brakeDiscs(SpawnScene& s, float fadeResist) {
    engine::Object& car = s.scene().createObject("car");
    auto& fade = car.addComponent<vehicle::BrakeFade>();
    fade.fadeResist = fadeResist;
    Discs d{&fade, nullptr, nullptr};
    // Walks the addresses of both pointers, so each disc is stored in the result and also handed
    // to the fade component that colours it.
    for (auto** r : {&d.front, &d.rear}) {
        *r = &car.createChild("disc").addComponent<engine::MeshRenderer>(engine::shapes::cylinder(0.15f, 0.03f));
        fade.brakes.push_back(*r);
    }
    return d;
}

TEST(BrakeFade, HeatsOnlyWhenBrakingAbove80AndCoolsAtAFractionOfTheRate) {
    const struct {
        float kph;
        bool braking;
        bool heats;
    } cases[] = {{81, true, true}, {79, true, false}, {150, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kph << " km/h, braking " << c.braking);
        SpawnScene s;
        Discs d = brakeDiscs(s, 200.0f);
        drive(s, c.kph, c.braking);
        s.frames(60);
        if (!c.heats) {
            EXPECT_EQ(d.fade->seconds, 0.0f);
            EXPECT_EQ(s.store().getFloat(keys::BrkFade), 0.0f);
            // Cold discs: the top of the byte range, not quite white.
            EXPECT_FLOAT_EQ(d.front->material().colour.g, 254.0f / 255.0f);
            continue;
        }
        // The slack of one and a half frames leaves room for one frame more or less being counted.
        EXPECT_NEAR(d.fade->seconds, 1.0f, 1.5f * Frame);
        EXPECT_NEAR(d.fade->speed, 81.0f, 1e-3f);
        // heat = 81 km/h x 1 s = 81 of 200
        EXPECT_NEAR(s.store().getFloat(keys::BrkFade), 81.0f * d.fade->seconds / 200.0f, 1e-4f);
        EXPECT_NEAR(s.store().getFloat(keys::BrkFade), 0.405f, 0.01f);
        // 255 - 0.405 x 510 = 48.5: a deep pink, on both discs, red channel full.
        for (auto* r : {d.front, d.rear}) {
            EXPECT_FLOAT_EQ(r->material().colour.r, 1.0f);
            EXPECT_NEAR(r->material().colour.g * 255.0f, 48.0f, 6.0f);
            EXPECT_FLOAT_EQ(r->material().colour.g, r->material().colour.b);
        }

        // Released: 1 s of cooling takes off 0.18 s of heating; slowing down does not
        // change the speed the heat was built at.
        const float heated = d.fade->seconds;
        drive(s, 50.0f, false);
        s.frames(60);
        EXPECT_NEAR(d.fade->seconds, heated - 0.18f, 0.01f);
        EXPECT_NEAR(d.fade->speed, 81.0f, 1e-3f);
        // Long enough to cool completely: cold, never colder.
        s.frames(600);
        // Ten seconds of cooling at 0.18 could take off 1.8 s, more than the 0.82 s left, so this
        // checks the stop at zero.
        EXPECT_EQ(d.fade->seconds, 0.0f);
        EXPECT_EQ(s.store().getFloat(keys::BrkFade), 0.0f);
        EXPECT_FLOAT_EQ(d.front->material().colour.g, 254.0f / 255.0f);
    }
}

TEST(BrakeFade, FromHalfFadeTheDiscsAreFullRedAndFadeStopsAtOne) {
    SpawnScene s;
    Discs d = brakeDiscs(s, 100.0f);
    drive(s, 120.0f, true);
    s.frames(27);  // 120 x 0.45 s = 54 of 100: past half
    EXPECT_GT(s.store().getFloat(keys::BrkFade), 0.5f);
    // At 0.54 the colour formula gives 255 - 0.54 x 510 = -20, below the byte range; green is held
    // at 1, not 0.
    EXPECT_FLOAT_EQ(d.front->material().colour.g, 1.0f / 255.0f);
    // 147 frames in all are 2.45 s, and 120 x 2.45 = 294 of 100, so without a cap the fade would
    // be near three.
    s.frames(120);
    EXPECT_FLOAT_EQ(s.store().getFloat(keys::BrkFade), 1.0f);
    EXPECT_FLOAT_EQ(d.rear->material().colour.g, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(d.rear->material().colour.a, 1.0f);
}

// Zero would be the divisor of the fade, so it needs its own answer: no heat, and no infinite
// value in the store. At 140 km/h with the pedal down, nothing else keeps the discs cold.
TEST(BrakeFade, NoFadeResistanceNeverHeatsTheDiscs) {
    SpawnScene s;
    Discs d = brakeDiscs(s, 0.0f);
    drive(s, 140.0f, true);
    s.frames(30);
    EXPECT_EQ(s.store().getFloat(keys::BrkFade), 0.0f);
    EXPECT_FLOAT_EQ(d.front->material().colour.g, 254.0f / 255.0f);
}

struct Squeal {
    vehicle::BrakeSqueak* squeak;
    engine::AudioSource* source;
};

Squeal squealingCar(SpawnScene& s) {
    engine::Object& o = s.scene().createObject("Brake Squeal");
    // The source goes on first because the squeak component looks for it on its own object; the
    // test below checks that it found this one.
    auto& src = o.addComponent<engine::AudioSource>();
    src.setClip("brakeSqueal");
    src.loop = true;
    auto& sq = o.addComponent<vehicle::BrakeSqueak>();  // finds the source on its object
    return {&sq, &src};
}

TEST(BrakeSqueak, SquealsWhileBrakingAbove60) {
    const struct {
        float kph;
        bool braking;
        bool squeals;
    } cases[] = {{61, true, true}, {120, true, true}, {59, true, false}, {61, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kph << " km/h, braking " << c.braking);
        SpawnScene s;
        Squeal q = squealingCar(s);
        drive(s, c.kph, c.braking);
        s.frames(30);
        EXPECT_EQ(q.squeak->squeak.get(), q.source);
        EXPECT_EQ(q.source->isPlaying(), c.squeals);
        // One continuous squeal, not one restarted every frame.
        EXPECT_EQ(SpawnScene::started("brakeSqueal"), c.squeals ? 1u : 0u);
    }
}

TEST(BrakeSqueak, StopsTheFrameThePedalIsReleasedOrTheCarSlows) {
    SpawnScene s;
    Squeal q = squealingCar(s);
    drive(s, 90.0f, true);
    s.frames(20);
    ASSERT_TRUE(q.source->isPlaying());
    drive(s, 90.0f, false);
    // A single frame per change, so a stop or start that comes a frame late fails.
    s.frames(1);
    EXPECT_FALSE(q.source->isPlaying());
    drive(s, 90.0f, true);
    s.frames(1);
    EXPECT_TRUE(q.source->isPlaying());
    drive(s, 55.0f, true);
    s.frames(1);
    EXPECT_FALSE(q.source->isPlaying());
    // One start for the first braking and one for pressing again; the two stops add none.
    EXPECT_EQ(SpawnScene::started("brakeSqueal"), 2u);
}

}  // namespace
