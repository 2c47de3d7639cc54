// The fuel model and the trip computer: drain with engine speed and game time, the empty
// tank reaching the pedals, rescue and gas-station refills, consumption, range and trip.
#include "dashboard/DashboardFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "state/Format.h"
#include "vehicle/Pedals.h"

namespace dashtest {
namespace {

class FuelTest : public DashboardTest {
protected:
    float storedFuel(int car = 0) { return store().getFloat(keys::fuelCar(car)); }
    engine::ui::Button& throttle() {
        return *hud.pedal[size_t(vehicle::Pedals::layoutFor(store().getInt(keys::LR), store().getInt(keys::Pedals)))]
                    .throttle;
    }
    // A fresh map scene in the given units, car 0 with a full tank and a new odometer.
    void freshDrive(int metrics) {
        store().setFloat(keys::fuelCar(0), 10.0f);
        store().setFloat(keys::carDistance(0), 0.0f);
        building_ = std::make_unique<engine::Scene>("controls");
        startDashboard(0, metrics);
    }
};

TEST_F(FuelTest, DrainIsProportionalToRevsAndStopsWithTheClock) {
    // A low level, so the float steps of one frame's drain stay well above its precision.
    store().setFloat(keys::fuelCar(0), 1.0f);
    startDashboard(0);
    const float rate = 0.00385f / 10.0f;  // tenths of a tank per second and thousand rpm
    const auto near = [](float actual, float expected) { return std::fabs(actual / expected - 1.0f) < 0.02f; };

    store().setFloat(keys::Revs, 0.5f);
    float before = speedo().FuelQ;
    run(2.0f);
    const float atHalf = before - speedo().FuelQ;
    EXPECT_PRED2(near, atHalf, 5.0f * rate * 2.0f);

    store().setFloat(keys::Revs, 1.0f);
    before = speedo().FuelQ;
    run(2.0f);
    EXPECT_PRED2(near, before - speedo().FuelQ, 2.0f * atHalf);
    EXPECT_FLOAT_EQ(storedFuel(), speedo().FuelQ) << "the level is stored every frame";

    store().setFloat(keys::Revs, 0.0f);  // idling still burns a tenth of the full rate
    before = speedo().FuelQ;
    run(2.0f);
    EXPECT_PRED2(near, before - speedo().FuelQ, 1.0f * rate * 2.0f);

    // Paused: no fuel and no distance, although the last speed and revs stay in the store.
    engine::Time::setScale(0.0f);
    store().setFloat(keys::Revs, 1.0f);
    store().setFloat(keys::CarSpeed, 30.0f);
    before = speedo().FuelQ;
    const float odometer = store().getFloat(keys::carDistance(0));
    run(2.0f);
    EXPECT_EQ(speedo().FuelQ, before);
    EXPECT_EQ(store().getFloat(keys::carDistance(0)), odometer);
}

TEST_F(FuelTest, AnEmptyTankStopsTheThrottleUntilTheGasStationFillsIt) {
    store().setFloat(keys::fuelCar(0), 0.002f);
    startDashboard(0);
    EXPECT_EQ(store().getInt(keys::Fuel), 1);

    store().setFloat(keys::Revs, 1.0f);
    run(1.0f);  // 0.00385 per second at full revs: the last drops are gone after ~0.5 s
    EXPECT_EQ(store().getInt(keys::Fuel), 0);
    EXPECT_EQ(speedo().FuelQ, 0.0f);
    EXPECT_EQ(storedFuel(), 0.0f) << "the stored level never goes below empty";
    EXPECT_EQ(speedo().FuelLoad->fillAmount(), 0.0f);

    engine::log::Capture log;
    down(throttle());
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 0);
    EXPECT_TRUE(log.contains("EMPTY GAS TANK!"));
    up(throttle());

    // The gas station raises the flag for a frame; the dashboard fills up and rebases.
    store().setInt(keys::GasRefill, 1);
    frame();
    store().setInt(keys::GasRefill, 0);
    frame();
    EXPECT_EQ(store().getInt(keys::Fuel), 1);
    EXPECT_NEAR(speedo().FuelQ, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(speedo().StartFuel, 30.0f);
    EXPECT_GT(speedo().testCons, 4.9f) << "the refresh countdown restarts";
    down(throttle());
    frame();
    EXPECT_EQ(store().getInt(keys::Acc), 1);
}

TEST_F(FuelTest, RescueFillsAnEmptyTankAtSceneStartAndIsUsedOnce) {
    store().setFloat(keys::fuelCar(2), 0.0f);
    store().setInt(keys::SOS, 1);
    startDashboard(2);
    EXPECT_FALSE(store().hasKey(keys::SOS));
    EXPECT_EQ(store().getInt(keys::Fuel), 1);
    EXPECT_NEAR(storedFuel(2), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(speedo().StartFuel, 40.0f);

    // Without the rescue an empty tank starts the scene with "Fuel" = 0.
    store().setFloat(keys::fuelCar(2), 0.0f);
    building_ = std::make_unique<engine::Scene>("controls");
    startDashboard(2);
    EXPECT_EQ(store().getInt(keys::Fuel), 0);
    EXPECT_EQ(speedo().StartFuel, 0.0f);
}

TEST_F(FuelTest, StandingStillReadsTheCapInBothUnitsAfterFiveSeconds) {
    struct Case {
        int metrics;
        const char* consumption;
        const char* range;
    };
    for (const Case& c : {Case{0, "99.0 l/100KM", "30 KM"}, Case{1, "2.4 MPG", "19 M"}}) {
        SCOPED_TRACE(c.metrics);
        freshDrive(c.metrics);
        run(4.5f);
        EXPECT_EQ(text(speedo().consum), "--") << "not refreshed before 5 s";
        run(1.0f);
        EXPECT_EQ(text(speedo().consum), c.consumption);
        EXPECT_EQ(text(speedo().Range), c.range);
        EXPECT_FLOAT_EQ(store().getFloat(keys::consum), 99.0f);
    }
}

TEST_F(FuelTest, TheSameDriveStoresTheSameConsumptionInBothUnits) {
    float consum[2]{};
    float trip[2]{};
    std::string shown[2];
    for (int metrics : {0, 1}) {
        freshDrive(metrics);
        store().setFloat(keys::CarSpeed, 20.0f);
        store().setFloat(keys::Revs, 0.6f);
        run(5.5f);
        consum[metrics] = store().getFloat(keys::consum);
        trip[metrics] = store().getFloat(keys::DistanceNow);
        shown[metrics] = text(speedo().consum);
    }
    // 5.5 s at 20 m/s is 0.11 km; 6000 rpm for 5.5 s burns 0.0127 of a 30 l tank.
    EXPECT_NEAR(trip[0], 0.11f, 0.002f);
    EXPECT_NEAR(trip[1], trip[0], 1e-4f);
    EXPECT_NEAR(consum[0], 0.6f * 10.0f * 0.000385f * 5.5f * 3.0f / trip[0] * 100.0f, 0.5f);
    EXPECT_NEAR(consum[1], consum[0], 0.01f);
    EXPECT_EQ(shown[0], fmt::grouped1(consum[0]) + " l/100KM");
    EXPECT_EQ(shown[1], fmt::grouped1(235.215f / consum[1]) + " MPG");
}

TEST_F(FuelTest, TripAndOdometerGrowWithSpeedInTheirUnits) {
    store().setFloat(keys::carDistance(0), 100.0f);
    startDashboard(0, 1);
    store().setFloat(keys::CarSpeed, 25.0f);
    run(2.0f);  // 50 m: 0.05 km, 0.031 miles
    EXPECT_NEAR(speedo().CarDistance, 0.05f * 0.621371f, 5e-4f);
    EXPECT_NEAR(store().getFloat(keys::DistanceNow), 0.05f, 5e-4f);
    EXPECT_NEAR(store().getFloat(keys::carDistance(0)), 100.05f, 5e-4f);
    EXPECT_EQ(text(speedo().DistanceNow), "Trip: 0.0 M");
    EXPECT_EQ(text(speedo().totalDistance), "62.2 M");
}

// A stalled frame (two seconds of wall time in one frame) counts only the game time the
// clock let pass, as far as the physics moved the car; the smoothed real frame time would
// keep over-counting for frames after it.
TEST_F(FuelTest, AStallCountsTheGameTimeNotTheWallTime) {
    startDashboard(0);
    store().setFloat(keys::CarSpeed, 30.0f);
    const double t0 = engine::Time::time();
    frame(2.0f);
    run(1.0f);
    const double gameSeconds = engine::Time::time() - t0;
    ASSERT_LT(gameSeconds, 1.5) << "the clock caps the stall";
    EXPECT_NEAR(store().getFloat(keys::DistanceNow), 30.0 * gameSeconds / 1000.0, 2e-4);
}

}  // namespace
}  // namespace dashtest
