// The showroom effect of a display car and the development presets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"
#include "vehicle/CarComponents.h"
#include "vehicle/helper.h"
#include "spawn/SpawnScene.h"

namespace {

using spawntest::SpawnScene;

// Follows one cycle of 1 s dark, 2 s lights and 1 s braking, 4 s in all. The checks fall at 0.5,
// 1.5, 2.5, 3.25 and 4.25 s, away from the phase changes, so a frame more or less does not alter
// the phase.
TEST(CarComponents, LightsSequenceSweepsTheGaugesUpAndDown) {
    SpawnScene s;
    engine::Object& car = s.scene().createObject("display car");
    auto& fx = car.addComponent<vehicle::CarComponents>();
    engine::Object& needle = car.createChild("needle");
    engine::Object& wheel = car.createChild("front wheel L");
    engine::Object& headlights = car.createChild("headlights");
    engine::Object& brakeLights = car.createChild("brake lights");
    fx.speedNeedle = needle;
    fx.frontWheelLeft = wheel;
    fx.frontLightEffects.emplace_back(headlights);
    fx.brakeLightEffects.emplace_back(brakeLights);
    auto& speedText = car.createChild("speed").addComponent<engine::ui::Text>();
    auto& rpmText = car.createChild("rpm").addComponent<engine::ui::Text>();
    auto& rpmSlider = car.createChild("rpm bar").addComponent<engine::ui::Slider>();
    // Gives the slider the range for the full sweep, as its value is expected to reach v * 1000.
    rpmSlider.maxValue = 1000.0f;
    fx.speedText = speedText;
    fx.rpmText = rpmText;
    fx.rpmSlider = rpmSlider;
    fx.darkSeconds = 1.0f;
    fx.lightsSeconds = 2.0f;
    fx.brakeSeconds = 1.0f;

    s.run(0.5);  // dark
    EXPECT_FALSE(headlights.activeSelf());
    EXPECT_FALSE(brakeLights.activeSelf());
    EXPECT_EQ(fx.value, 0.0f);
    EXPECT_EQ(speedText.text, "0");

    s.run(1.0);  // lights on for about half a second
    EXPECT_TRUE(headlights.activeSelf());
    EXPECT_FALSE(brakeLights.activeSelf());
    EXPECT_NEAR(fx.value, 0.5f, 0.05f);
    // The texts, slider, wheel and needle are compared with the value really reached, not with
    // 0.5. The timing tolerance above therefore does not spread into these checks.
    const float v = fx.value;
    EXPECT_EQ(speedText.text, std::to_string(long(std::lround(v * 100.0f))));
    EXPECT_EQ(rpmText.text, std::to_string(long(std::lround(v * 1000.0f))));
    EXPECT_NEAR(rpmSlider.value(), v * 1000.0f, 1e-3f);
    EXPECT_NEAR(engine::math::toEuler(wheel.transform().localRotation).y, v * fx.wheelSteer, 0.1f);
    EXPECT_NEAR(engine::math::angle(needle.transform().up(), {0, 1, 0}), v * fx.needleSweep, 0.5f);

    // At 2.5 s the lights have been on for 1.5 s. The value got to about 0.5 in the first half
    // second, so it has reached 1 by now and must stay there without overshooting.
    s.run(1.0);  // full and held
    EXPECT_EQ(fx.value, 1.0f);
    EXPECT_EQ(speedText.text, "100");
    EXPECT_EQ(rpmText.text, "1000");

    // At 3.25 s braking has lasted 0.25 s, and the value has come down from 1 to about 0.75.
    s.run(0.75);  // braking, lights off: sweeping back
    EXPECT_FALSE(headlights.activeSelf());
    EXPECT_TRUE(brakeLights.activeSelf());
    EXPECT_NEAR(fx.value, 0.75f, 0.05f);

    // At 4.25 s the cycle has started over and is 0.25 s into its second dark phase.
    s.run(1.0);  // dark again, back at rest
    EXPECT_EQ(fx.value, 0.0f);
    EXPECT_FALSE(brakeLights.activeSelf());
    EXPECT_NEAR(engine::math::angle(needle.transform().up(), {0, 1, 0}), 0.0f, 0.1f);
}

// Every value differs from what the store holds, and the per-car ones must land under car 6, the
// helper's CurrentCar, not under the car 0 stored beforehand.
TEST(Helper, PresetsAreForcedIntoTheStoreAtStart) {
    SpawnScene s;
    s.store().setInt(keys::Car, 0);
    auto& h = s.scene().createObject("helper").addComponent<vehicle::helper>();
    h.Apply = true;
    h.CurrentCar = 6;
    h.CarFuel = 3.5f;
    h.CarPaint = 11;
    h.Metrics = 1;
    h.PowerApply = true;
    h.CarHorsePower = 5100.0f;
    h.CarDownForce = 220.0f;
    h.CarTopSpeed = 310.0f;
    h.AIApply = true;
    h.Aicar = 4;
    h.setFuel = true;
    s.frames(1);
    EXPECT_EQ(s.store().getInt(keys::Car), 6);
    EXPECT_FLOAT_EQ(s.store().getFloat(keys::fuelCar(6)), 3.5f);
    EXPECT_EQ(s.store().getInt(keys::carColor(6)), 11);
    EXPECT_FLOAT_EQ(s.store().getFloat(keys::carHp(6)), 5100.0f);
    EXPECT_FLOAT_EQ(s.store().getFloat(keys::carDownF(6)), 220.0f);
    EXPECT_FLOAT_EQ(s.store().getFloat(keys::carTop(6)), 310.0f);
    EXPECT_EQ(s.store().getInt(keys::Metrics), 1);
    EXPECT_EQ(s.store().getInt(keys::OpCar), 4);
    EXPECT_EQ(s.store().getInt(keys::Fuel), 1);

    // The paint stays forced while the scene runs.
    s.store().setInt(keys::carColor(6), 2);
    // A single frame is enough to turn the 2 written above back into 11.
    s.frames(1);
    EXPECT_EQ(s.store().getInt(keys::carColor(6)), 11);
}

// Apply is left unset, so PowerApply and the paint must have no effect, while setFuel works
// without it.
TEST(Helper, WithoutApplyOnlyTheFuelFlagIsWritten) {
    SpawnScene s;
    s.store().setFloat(keys::carHp(0), 2500.0f);
    auto& h = s.scene().createObject("helper").addComponent<vehicle::helper>();
    h.PowerApply = true;  // needs Apply as well
    h.CarHorsePower = 9999.0f;
    h.CarPaint = 5;
    h.setFuel = true;
    s.frames(2);
    EXPECT_FLOAT_EQ(s.store().getFloat(keys::carHp(0)), 2500.0f);
    // Asks whether the key exists instead of reading it, since a default returned for a missing
    // key could hide an unwanted write.
    EXPECT_FALSE(s.store().hasKey(keys::carColor(0)));
    EXPECT_FALSE(s.store().hasKey(keys::Car));
    EXPECT_FALSE(s.store().hasKey(keys::Metrics));
    EXPECT_EQ(s.store().getInt(keys::Fuel), 1);
}

}  // namespace
