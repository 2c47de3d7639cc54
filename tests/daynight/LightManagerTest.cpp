// The day-and-night clock on the real store: where a drive's clock starts, how it runs and
// wraps, that it is kept in the store between drives, and what the lighting looks like.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "camera/ColourGradient.h"
#include "camera/LightManager.h"
#include "camera/LightingPreset.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using camera::LightManager;
using engine::Vec3;

float luminance(const Vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// A driving scene reduced to what the clock touches: a sun and the light manager.
class DayNightTest : public ::testing::Test {
protected:
    // Builds and installs a scene; the manager starts on the first frame.
    LightManager& startDrive(bool resTime = false, bool withPreset = true) {
        eng.reset();  // one engine at a time
        eng = std::make_unique<engine::Engine>();
        auto s = std::make_unique<engine::Scene>("drive");
        engine::Object& sunObject = s->createObject("Sun");
        sun = &sunObject.addComponent<engine::Light>(engine::Light::Type::Directional);
        auto& m = s->createObject("Light Manager").addComponent<LightManager>();
        if (withPreset) m.Preset = std::make_shared<const camera::LightingPreset>(camera::LightingPreset::standardDay());
        m.DirectionalLight = sun;
        m.ResTime = resTime;
        scene = s.get();
        eng->scenes().setActive(std::move(s));
        return m;
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) eng->frame(dt);
    }
    engine::RenderSettings& env() { return engine::RenderSettings::of(*scene); }

    test_support::TestStore store{"daynight"};
    std::unique_ptr<engine::Engine> eng;
    engine::Scene* scene = nullptr;
    engine::Light* sun = nullptr;
};

TEST_F(DayNightTest, FreshInstallationStartsAtEightAndWritesTheClock) {
    EXPECT_FALSE(store->hasKey(keys::TimeOfDay));
    LightManager& m = startDrive();
    frames(1);
    EXPECT_NEAR(m.TimeOfDay, 8.0f, 0.01f);
    EXPECT_NEAR(m.MinutesOfDay, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(store->getFloat(keys::TimeOfDay), m.TimeOfDay);
    EXPECT_FLOAT_EQ(store->getFloat(keys::MinutesOfDay), m.MinutesOfDay);
}

TEST_F(DayNightTest, StartingHourFromTheStore) {
    struct Case {
        const char* what;
        float storedHour, storedMinutes;
        bool resTime;
        float hour, minutes;
    };
    const Case cases[] = {
        {"a stored clock resumes", 14.5f, 30.0f, false, 14.5f, 30.0f},
        {"an hour of exactly 0 counts as unset", 0.0f, 42.0f, false, 8.0f, 0.0f},
        {"a restart request throws the stored clock away", 17.0f, 12.0f, true, 8.0f, 0.0f},
        {"a damaged hour restarts the clock", 1e9f, 12.0f, false, 8.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->setFloat(keys::TimeOfDay, c.storedHour);
        store->setFloat(keys::MinutesOfDay, c.storedMinutes);
        LightManager& m = startDrive(c.resTime);
        m.TimeSpeed = 0.0f;  // read the starting point itself
        frames(1);
        EXPECT_FLOAT_EQ(m.TimeOfDay, c.hour);
        EXPECT_FLOAT_EQ(m.MinutesOfDay, c.minutes);
        EXPECT_FLOAT_EQ(store->getFloat(keys::TimeOfDay), c.hour);
    }
}

TEST_F(DayNightTest, ClockRunsAtTimeSpeedWithMinutesOnTheirOwn) {
    LightManager& m = startDrive();
    frames(1);
    const float h0 = m.TimeOfDay, min0 = m.MinutesOfDay;
    frames(600);  // 10 s
    EXPECT_NEAR(m.TimeOfDay - h0, 0.023f * 10.0f, 1e-3f);
    EXPECT_NEAR(m.MinutesOfDay - min0, 0.023f * 59.0f * 10.0f, 0.01f);
    // A full day at the default speed takes about 17 minutes of driving.
    EXPECT_NEAR(24.0f / m.TimeSpeed, 1043.5f, 0.5f);
}

TEST_F(DayNightTest, PausedGameStopsTheClock) {
    LightManager& m = startDrive();
    frames(1);
    const float h0 = m.TimeOfDay;
    engine::Time::setScale(0.0f);
    frames(120);
    engine::Time::setScale(1.0f);
    EXPECT_FLOAT_EQ(m.TimeOfDay, h0);
}

TEST_F(DayNightTest, HourAndMinutesWrap) {
    store->setFloat(keys::TimeOfDay, 23.99f);
    store->setFloat(keys::MinutesOfDay, 58.95f);
    LightManager& m = startDrive();
    m.TimeSpeed = 1.0f;  // an hour a second: one 1/60 s frame passes 23.99 + 0.0167
    frames(1);
    EXPECT_GT(m.TimeOfDay, 0.0f);
    EXPECT_NEAR(m.TimeOfDay, 23.99f + 1.0f / 60.0f - 24.0f, 1e-4f);
    // Minutes wrap at 59, not 60: 58.95 + 59/60 = 59.93 -> 0.93.
    EXPECT_NEAR(m.MinutesOfDay, 58.95f + 59.0f / 60.0f - 59.0f, 1e-3f);
    EXPECT_NEAR(store->getFloat(keys::TimeOfDay), m.TimeOfDay, 1e-6f);
    EXPECT_LT(m.MinutesOfDay, 59.0f);
}

TEST_F(DayNightTest, ClockCarriesOverToTheNextDriveAfterARestart) {
    LightManager& first = startDrive();
    frames(300);
    const float hour = first.TimeOfDay, minutes = first.MinutesOfDay;
    eng.reset();
    store.reopen();  // the game closed and opened again

    LightManager& second = startDrive();
    second.TimeSpeed = 0.0f;
    frames(1);
    EXPECT_FLOAT_EQ(second.TimeOfDay, hour);
    EXPECT_FLOAT_EQ(second.MinutesOfDay, minutes);
}

TEST_F(DayNightTest, WithoutAPresetNothingRuns) {
    store->setFloat(keys::TimeOfDay, 10.0f);
    LightManager& m = startDrive(false, false);
    const Vec3 ambient = env().ambient;
    frames(120);
    EXPECT_FLOAT_EQ(m.TimeOfDay, 10.0f);
    EXPECT_EQ(env().ambient, ambient);
}

TEST_F(DayNightTest, SkyTurnsWithRealTimeFromZero) {
    startDrive();
    env().sky.rotation = 123.0f;  // left over from somewhere
    frames(1);
    EXPECT_NEAR(env().sky.rotation, 1.0f / 60.0f, 1e-3f);
    frames(119);
    EXPECT_NEAR(env().sky.rotation, float(engine::Time::unscaledTime()), 1e-3f);
    EXPECT_NEAR(env().sky.rotation, 2.0f, 0.05f);
}

// What the lighting looks like at each hour: one frame at that hour with the clock held.
class LightingAtHour : public DayNightTest {
protected:
    void at(float hour) {
        store->setFloat(keys::TimeOfDay, hour);
        LightManager& m = startDrive();
        m.TimeSpeed = 0.0f;
        frames(1);
        ambient = env().ambient;
        sunColour = sun->colour;
        sunForward = sun->transform().forward();
        fog = env().fogColour;
        horizon = env().sky.horizon;
    }
    Vec3 ambient, sunColour, sunForward, fog, horizon;
};

TEST_F(LightingAtHour, NoonIsBrighterThanNightAndDawnAndDuskLieBetween) {
    at(12.0f);
    const Vec3 noonAmbient = ambient, noonSun = sunColour;
    for (float night : {0.5f, 3.0f, 22.0f}) {
        SCOPED_TRACE(night);
        at(night);
        EXPECT_GT(luminance(noonAmbient), 4.0f * luminance(ambient));
        EXPECT_GT(luminance(noonSun), 0.9f);
        EXPECT_LT(luminance(sunColour), 0.01f);  // nothing shines from below the ground
    }
    for (float twilight : {6.5f, 17.6f}) {
        SCOPED_TRACE(twilight);
        at(twilight);
        EXPECT_LT(luminance(sunColour), luminance(noonSun));
        EXPECT_GT(luminance(sunColour), 0.1f);
        // Low sun: warm light, more red than blue.
        EXPECT_GT(sunColour.r, 1.5f * sunColour.b);
    }
}

TEST_F(LightingAtHour, SunPathOverTheDay) {
    struct Case {
        float hour;
        float heightSign;  // sign of the light's downward component: + above the horizon
    };
    for (const Case c : {Case{0.01f, -1}, Case{3.0f, -1}, Case{9.0f, 1}, Case{12.0f, 1}, Case{15.0f, 1}, Case{21.0f, -1}}) {
        SCOPED_TRACE(c.hour);
        at(c.hour);
        // The light shines along its forward axis: down onto the ground by day, up at night.
        EXPECT_GT(-sunForward.y * c.heightSign, 0.3f);
    }
    at(12.0f);
    EXPECT_NEAR(sunForward.y, -1.0f, 1e-3f);  // overhead at noon
    at(0.01f);  // a stored 0 would mean "no clock yet"
    EXPECT_NEAR(sunForward.y, 1.0f, 1e-3f);   // straight below at midnight
    at(6.0f);
    EXPECT_NEAR(sunForward.y, 0.0f, 1e-3f);   // on the horizon at sunrise
    EXPECT_EQ(camera::LightManager::sunEuler(18.0f), Vec3(180.0f, 170.0f, 0.0f));
}

TEST_F(LightingAtHour, FogFollowsTheSkyHorizon) {
    for (float hour : {2.0f, 6.2f, 12.0f, 18.1f}) {
        SCOPED_TRACE(hour);
        at(hour);
        EXPECT_EQ(fog, horizon);
    }
    at(12.0f);
    const Vec3 dayFog = fog;
    at(23.0f);
    EXPECT_GT(luminance(dayFog), 5.0f * luminance(fog));
}

TEST(ColourGradient, BlendsBetweenKeysAndHoldsAtTheEnds) {
    camera::ColourGradient g{{0.75f, {0, 0, 1}}, {0.25f, {1, 0, 0}}};  // keys given out of order
    g.addKey(0.5f, {0, 1, 0});
    struct Case {
        float t;
        Vec3 colour;
    };
    for (const Case c : {Case{-1.0f, {1, 0, 0}}, Case{0.0f, {1, 0, 0}}, Case{0.25f, {1, 0, 0}}, Case{0.375f, {0.5f, 0.5f, 0}},
                         Case{0.5f, {0, 1, 0}}, Case{0.625f, {0, 0.5f, 0.5f}}, Case{1.0f, {0, 0, 1}}, Case{NAN, {1, 0, 0}}}) {
        SCOPED_TRACE(c.t);
        const Vec3 v = g.evaluate(c.t);
        EXPECT_NEAR(v.r, c.colour.r, 1e-5f);
        EXPECT_NEAR(v.g, c.colour.g, 1e-5f);
        EXPECT_NEAR(v.b, c.colour.b, 1e-5f);
    }
    EXPECT_EQ(camera::ColourGradient{}.evaluate(0.5f), Vec3(0.0f));
}

}  // namespace
