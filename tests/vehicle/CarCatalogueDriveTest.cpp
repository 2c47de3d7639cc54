// Drives every car of the shipped catalogue from rest at full throttle on a long flat road,
// in sport and in normal mode, and checks the figures against what road cars of their
// class do. Prints the measured table.
#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "vehicle/CarTestScene.h"

namespace {

using cartest::CarTestScene;

struct DriveRun {
    float zeroTo100 = -1.0f;  // seconds; -1 if never reached
    float topKph = 0.0f;      // fastest reading in the run
    float topAfterCap = 0.0f; // fastest speed right after the controller's cap
    float gainLast10s = 0.0f; // km/h gained over the last 10 s
};

constexpr double RunSeconds = 60.0;

DriveRun drive(int index, bool sport) {
    const vehicle::CarSpec& carSpec = cartest::shippedCatalogue().cars[size_t(index)];
    CarTestScene s;
    // Long enough for a minute at 500 km/h.
    s.box({0, -0.5f, 9000.0f}, {200.0f, 1.0f, 20000.0f});
    engine::prefs().setFloat(keys::carHp(index), state::Catalogue[size_t(index)].hp);
    auto car = s.addCar(carSpec, index);
    engine::prefs().setInt(keys::Sport, sport ? 1 : 0);
    s.steps(25);  // settle on the springs

    DriveRun r;
    int step = 0;
    float speedAt50s = 0.0f;
    car.driver->throttle = 1.0f;
    car.driver->beforeMove = [&] {
        const float kph = engine::prefs().getFloat(keys::CarSpeed) * 3.6f;
        const float t = step * 0.02f;
        if (r.zeroTo100 < 0 && kph >= 100.0f) r.zeroTo100 = t;
        r.topKph = std::max(r.topKph, kph);
        if (step == int((RunSeconds - 10.0) / 0.02)) speedAt50s = kph;
        ++step;
    };
    car.driver->afterMove = [&] { r.topAfterCap = std::max(r.topAfterCap, car.speedKph()); };
    s.run(RunSeconds);
    r.gainLast10s = engine::prefs().getFloat(keys::CarSpeed) * 3.6f - speedAt50s;
    return r;
}

// Braking distance from 100 km/h with the pedal fully down.
float stoppingDistance(int index) {
    const vehicle::CarSpec& carSpec = cartest::shippedCatalogue().cars[size_t(index)];
    CarTestScene s;
    s.flatGround();
    auto car = s.addCar(carSpec, index);
    s.steps(25);
    bool first = true;
    car.driver->beforeMove = [&] {
        if (first) car.body->setVelocity(car.object->transform().forward() * (100.0f / 3.6f));
        first = false;
    };
    car.driver->brakePedal = 1.0f;
    s.steps(1);
    const float z0 = car.object->transform().position().z;
    s.run(10.0);
    EXPECT_LT(car.speedKph(), 0.5f) << carSpec.name;
    return car.object->transform().position().z - z0;
}

TEST(CarCatalogue, EveryCarDrivesLikeARoadCarOfItsClass) {
    const auto& cat = cartest::shippedCatalogue();
    std::vector<DriveRun> sport, normal;
    std::vector<float> stops;
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        sport.push_back(drive(i, true));
        normal.push_back(drive(i, false));
        stops.push_back(stoppingDistance(i));
    }

    std::printf("\n car | name         | style    | drive | kg   | Nm (CarHp) | Nm/kg | cap km/h | 0-100 sport | 0-100 normal |"
                " top sport | top normal | 100-0 m\n");
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        const vehicle::CarSpec& c = cat.cars[size_t(i)];
        const char* drive = c.driveType == vehicle::CarDriveType::FourWheelDrive  ? "AWD"
                            : c.driveType == vehicle::CarDriveType::RearWheelDrive ? "RWD"
                                                                                   : "FWD";
        const float hp = state::Catalogue[size_t(i)].hp;
        std::printf(" %3d | %-12s | %-8s | %-5s | %4.0f | %10.0f | %5.2f | %8.0f | %9.2f s | %10.2f s | %9.1f | %10.1f | %6.1f\n",
                    i, c.name.c_str(), c.look.style.c_str(), drive, c.mass, hp, hp / c.mass, c.topSpeed,
                    sport[size_t(i)].zeroTo100, normal[size_t(i)].zeroTo100, sport[size_t(i)].topKph,
                    normal[size_t(i)].topKph, stops[size_t(i)]);
    }

    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        const vehicle::CarSpec& c = cat.cars[size_t(i)];
        SCOPED_TRACE(c.name);
        const DriveRun& sp = sport[size_t(i)];
        const DriveRun& nm = normal[size_t(i)];
        EXPECT_GE(sp.zeroTo100, 2.0f);
        EXPECT_LE(sp.zeroTo100, 15.0f);
        ASSERT_GT(nm.zeroTo100, 0.0f);
        EXPECT_LE(sp.zeroTo100, nm.zeroTo100 + 0.05f) << "sport mode is never slower";
        for (const DriveRun* r : {&sp, &nm}) {
            EXPECT_LE(r->topAfterCap, c.topSpeed * 1.0001f);
            // The reading comes after the physics step: one step of thrust and of the
            // suspension's bobbing above the cap.
            EXPECT_LE(r->topKph, c.topSpeed * 1.005f);
            const bool atCap = r->topKph >= 0.97f * c.topSpeed;
            const bool atPhysicalLimit = r->gainLast10s < 1.0f && r->topKph > 150.0f;
            EXPECT_TRUE(atCap || atPhysicalLimit) << "top " << r->topKph << ", still gaining " << r->gainLast10s;
        }
        EXPECT_GT(stops[size_t(i)], 25.0f);
        EXPECT_LT(stops[size_t(i)], 60.0f);
    }

    // More torque for the mass: quicker, when the difference is clear.
    for (int a = 0; a < vehicle::CarCatalogueSize; ++a)
        for (int b = 0; b < vehicle::CarCatalogueSize; ++b) {
            const float ra = state::Catalogue[size_t(a)].hp / cat.cars[size_t(a)].mass;
            const float rb = state::Catalogue[size_t(b)].hp / cat.cars[size_t(b)].mass;
            if (ra > rb * 1.1f) {
                EXPECT_LT(sport[size_t(a)].zeroTo100, sport[size_t(b)].zeroTo100)
                    << cat.cars[size_t(a)].name << " vs " << cat.cars[size_t(b)].name;
            }
        }
    // The hypercar is the quickest of all.
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i)
        if (i != 6) {
            EXPECT_LT(sport[6].zeroTo100, sport[size_t(i)].zeroTo100) << cat.cars[size_t(i)].name;
        }
}

}  // namespace
