/*
 * Drives a whole car through a physics scene and checks what its controller does to the wheels,
 * the body, the preference store and the effects. A test builds its scene and car, sets the pedals
 * and steering on the driver and the modes in the store, then advances the physics by steps or by
 * seconds. The driver's hooks run on either side of the controller's Move, so a test can impose a
 * velocity just before it or read the result just after it, ahead of that step's physics. The
 * hooks capture test locals by reference, so those locals must live as long as the scene is being
 * stepped.
 */
#include "vehicle/CarController.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "vehicle/CarTestScene.h"
#include "vehicle/WheelEffects.h"

namespace {

using cartest::CarTestScene;
using cartest::plainCar;
using engine::Vec3;
using vehicle::CarDriveType;
using vehicle::SpeedType;

// The largest finite float. The handbrake cases expect exactly this brake torque on a locked rear
// wheel, whatever the pedal is doing.
constexpr float LargestFloat = 3.4028235e38f;

engine::Prefs& store() { return engine::prefs(); }

// Only the pose is set here; the other build options keep their defaults, so a car placed this way
// is neither marked as the player's nor as an opponent.
vehicle::CarBuildOptions placedAt(const Vec3& position, const engine::Quat& rotation = {1, 0, 0, 0}) {
    vehicle::CarBuildOptions o;
    o.position = position;
    o.rotation = rotation;
    return o;
}

// The boundary itself counts as standing still: 0.28 m/s is reported as 0, while 0.29 m/s comes
// through unchanged instead of being reduced by the threshold.
TEST(CarController, SpeedAtOrBelowTheThresholdIsReportedAsZero) {
    const struct {
        float speed, reported;
    } cases[] = {{0.0f, 0.0f}, {0.27f, 0.0f}, {0.28f, 0.0f}, {0.29f, 0.29f}, {12.5f, 12.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        CarTestScene s;
        s.flatGround();
        auto car = s.addCar(plainCar(), 0);
        s.steps(25);
        // The speed is imposed only after 25 steps of settling on the ground, and on the very step
        // that is checked, so the drop onto the wheels does not disturb the reading.
        car.driver->beforeMove = [&] { car.body->setVelocity({0, 0, c.speed}); };
        s.steps(1);
        EXPECT_FLOAT_EQ(store().getFloat(keys::CarSpeed), c.reported);
    }
}

TEST(CarController, ReportsItsInputsAndMovesTheWheelMeshes) {
    CarTestScene s;
    s.flatGround();
    const vehicle::CarSpec carSpec = plainCar();  // KPH, 200
    auto car = s.addCar(carSpec, 0);
    s.steps(25);
    car.driver->steering = 0.5f;
    // Drive and brake share one signed axis. A negative throttle gives no acceleration and its
    // size becomes the brake input, so -0.4 is read back below as AccelInput 0 and BrakeInput 0.4.
    car.driver->throttle = -0.4f;
    car.driver->beforeMove = [&] { car.body->setVelocity({0, 0, 100.0f / 3.6f}); };
    s.steps(1);
    const vehicle::CarController& cc = *car.controller;
    EXPECT_FLOAT_EQ(cc.CurrentSteerAngle(), 0.5f * carSpec.maximumSteerAngle);
    EXPECT_FLOAT_EQ(car.wheel(0)->steerAngle, 0.5f * carSpec.maximumSteerAngle);
    EXPECT_FLOAT_EQ(car.wheel(2)->steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(cc.AccelInput(), 0.0f);
    EXPECT_FLOAT_EQ(cc.BrakeInput(), 0.4f);
    EXPECT_FLOAT_EQ(cc.MaxSpeed(), 200.0f);
    // Miles per hour whatever the car's own unit (the speed after this step's physics).
    EXPECT_NEAR(cc.CurrentSpeed(), glm::length(car.body->velocity()) * 2.2369363f, 1e-3f);
    // The car was set to 100 km/h, which is 62.1 mph. The margin of 1 mph leaves room for what one
    // step of braking takes off.
    EXPECT_NEAR(cc.CurrentSpeed(), 62.1f, 1.0f);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::Object* mesh = cc.m_WheelMeshes[size_t(i)].get();
        ASSERT_NE(mesh, nullptr);
        // Front wheels at +z, left wheels at -x, in wheel order.
        const Vec3 local = car.object->transform().inverseTransformPoint(mesh->transform().position());
        EXPECT_EQ(local.z > 0, i < 2);
        EXPECT_EQ(local.x < 0, i % 2 == 0);
    }
    // Each Move puts the meshes where the wheels are (steer and spin included).
    Vec3 pose, meshAt;
    engine::Quat rot, meshRot;
    // Wheel pose and mesh pose are both read inside the hook, because the physics that follows
    // Move carries the car onwards. Read after the step, the mesh would lag behind its wheel by
    // the distance driven in it.
    car.driver->afterMove = [&] {
        car.wheel(1)->getWorldPose(pose, rot);
        meshAt = cc.m_WheelMeshes[1]->transform().position();
        meshRot = cc.m_WheelMeshes[1]->transform().rotation();
    };
    s.steps(1);
    EXPECT_NEAR(glm::length(meshAt - pose), 0.0f, 1e-4f);
    // Comparing where forward and up point fixes the whole orientation, and it treats a quaternion
    // and its negative as the same rotation, which comparing components would not.
    EXPECT_NEAR(engine::math::angle(meshRot * engine::math::forward(), rot * engine::math::forward()), 0.0f, 0.1f);
    EXPECT_NEAR(engine::math::angle(meshRot * engine::math::up(), rot * engine::math::up()), 0.0f, 0.1f);
}

// Drive is 1 for D and 0 for R. In R the cap is 35 in the car's own unit and the car's top speed
// plays no part: 35 mph divided by 0.621371 is about 56.3 km/h, far below the 200 set for every
// case.
TEST(CarController, SpeedIsCappedAtTheTopSpeedInDAndAt35InR) {
    const struct {
        const char* name;
        SpeedType unit;
        int drive;
        float throttle;
        float capKph;
    } cases[] = {
        {"KPH in D", SpeedType::KPH, 1, 1.0f, 200.0f},
        {"KPH in R", SpeedType::KPH, 0, -1.0f, 35.0f},
        {"MPH in R", SpeedType::MPH, 0, -1.0f, 35.0f / 0.621371f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarTestScene s;
        s.flatGround();
        vehicle::CarSpec carSpec = plainCar();
        carSpec.speedType = c.unit;
        carSpec.topSpeed = 200.0f;
        auto car = s.addCar(carSpec, 0);
        store().setInt(keys::Drive, c.drive);
        car.driver->throttle = c.throttle;
        // Two peaks are kept because the cap is applied within Move. The body's speed read right
        // after it must respect the cap almost exactly, while the stored reading may lie slightly
        // above.
        float fastestAfterMove = 0.0f, fastestReported = 0.0f;
        car.driver->afterMove = [&] {
            fastestAfterMove = std::max(fastestAfterMove, car.speedKph());
            fastestReported = std::max(fastestReported, store().getFloat(keys::CarSpeed) * 3.6f);
        };
        s.run(30.0);
        EXPECT_LE(fastestAfterMove, c.capKph * 1.0001f);
        // The reading is taken after the physics step: one step of thrust (and of the
        // wheels' spin catching up with the capped body) above the cap.
        EXPECT_LE(fastestReported, c.capKph + 1.0f);
        // The upper limits alone would also hold for a car that never moved, so the car must come
        // within 2 % of its cap as well.
        EXPECT_GE(fastestReported, c.capKph * 0.98f) << "the car should reach its cap";
        // A speed carries no direction, so the sign along the car's forward axis proves that it
        // really went backwards.
        if (c.drive == 0) {
            EXPECT_LT(glm::dot(car.body->velocity(), car.object->transform().forward()), 0.0f);
        }
    }
}

// The two slopes pull the car below and above its set speed, and the flat case holds the throttle
// fully open, which must not push the car past that speed either.
TEST(CarController, CruiseControlHoldsItsSpeedUpAndDownhill) {
    const struct {
        const char* name;
        float grade;
        float throttle;
    } cases[] = {{"5 % uphill", 0.05f, 0.0f}, {"5 % downhill", -0.05f, 0.0f}, {"flat, throttle held", 0.0f, 1.0f}};
    const float cruise = 80.0f / 3.6f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarTestScene s;
        engine::Object& ground = s.slope(c.grade);
        // The start point is turned by the slope's own rotation, which puts the car 5 cm above the
        // surface, 1000 m behind the middle and aligned with the grade. In 12 s at 80 km/h it
        // covers about 267 m, so it stays on the slope.
        auto car = s.addCar(plainCar(), 0,
                            placedAt(ground.transform().rotation() * Vec3(0, 0.05f, -1000.0f),
                                     ground.transform().rotation()));
        store().setInt(keys::CruiseC, 1);
        store().setFloat(keys::CruiseCSpeed, cruise);
        car.driver->throttle = c.throttle;
        int step = 0;
        float lo = 1e9f, hi = 0.0f;
        car.driver->beforeMove = [&] {
            // The car begins at the set speed, since the test is about holding a speed and not
            // about reaching it. The first steps are left out of the extremes while the suspension
            // settles.
            if (step == 0) car.body->setVelocity(car.object->transform().forward() * cruise);
            if (step > 50) {
                lo = std::min(lo, store().getFloat(keys::CarSpeed));
                hi = std::max(hi, store().getFloat(keys::CarSpeed));
            }
            ++step;
        };
        s.run(12.0);
        // One percent either way of 22.22 m/s is a band from 22.0 to 22.44 m/s.
        EXPECT_GE(lo, cruise * 0.99f);
        EXPECT_LE(hi, cruise * 1.01f);
        EXPECT_EQ(store().getInt(keys::CruiseC), 1);
    }
}

// The two starting speeds lie on either side of the limit. At 25 km/h the cruise control takes the
// car to its set 30 km/h against a full brake; at 23 km/h it stays out of the way and the car
// stops.
TEST(CarController, CruiseControlLetsGoBelow24Kph) {
    const struct {
        float startKph;
        bool held;
    } cases[] = {{25.0f, true}, {23.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startKph);
        CarTestScene s;
        s.flatGround();
        auto car = s.addCar(plainCar(), 0);
        s.steps(25);
        store().setInt(keys::CruiseC, 1);
        store().setFloat(keys::CruiseCSpeed, 30.0f / 3.6f);
        bool first = true;
        // The start speed is given only once. Repeating it on later steps would hide whether the
        // cruise control or the brakes decide the speed.
        car.driver->beforeMove = [&] {
            if (first) car.body->setVelocity(car.object->transform().forward() * (c.startKph / 3.6f));
            first = false;
        };
        car.driver->brakePedal = 1.0f;  // only a released cruise control lets the brakes stop the car
        s.run(4.0);
        // Held: set back to 30 km/h each step, less one step of braking.
        EXPECT_NEAR(car.speedKph(), c.held ? 30.0f : 0.0f, 1.0f);
        // Letting go does not switch the cruise control off in the store: the key is still 1 in
        // both cases, so it cannot be used to tell whether the speed is being held.
        EXPECT_EQ(store().getInt(keys::CruiseC), 1);
    }
}

// Up to a pedal of 0.79 only the front wheels brake; from 0.8 the rear wheels join with the same
// torque. The handbrake acts on the rear alone and takes precedence there over the pedal's share.
TEST(CarController, BrakePedalBrakesTheFrontFirstAndTheHandbrakeLocksTheRear) {
    const float bt = plainCar().brakeTorque;
    const struct {
        float pedal, button;
        float expected[4];
    } cases[] = {
        {0.0f, 0.0f, {0, 0, 0, 0}},
        {0.5f, 0.0f, {0.5f * bt, 0.5f * bt, 0, 0}},
        {0.79f, 0.0f, {0.79f * bt, 0.79f * bt, 0, 0}},
        {0.8f, 0.0f, {0.8f * bt, 0.8f * bt, 0.8f * bt, 0.8f * bt}},
        {1.0f, 0.0f, {bt, bt, bt, bt}},
        {0.0f, 1.0f, {0, 0, LargestFloat, LargestFloat}},
        {0.5f, 1.0f, {0.5f * bt, 0.5f * bt, LargestFloat, LargestFloat}},
        {2.0f, 0.0f, {bt, bt, bt, bt}},  // inputs beyond the pedal travel are clamped
    };
    CarTestScene s;
    s.flatGround();
    auto car = s.addCar(plainCar(), 0);
    s.steps(10);
    // One car goes through all the rows in order, so each row also proves that the torques of the
    // row before are replaced. The last one must bring the rear wheels back from the handbrake's
    // lock to the plain brake torque.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pedal " << c.pedal << ", button " << c.button);
        car.driver->brakePedal = c.pedal;
        car.driver->handbrakeButton = c.button;
        s.steps(1);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(car.wheel(i)->brakeTorque, c.expected[i]) << "wheel " << i;
    }
}

TEST(CarController, HandbrakeButtonLocksTheRearWheelsOfAMovingCar) {
    CarTestScene s;
    s.flatGround();
    auto car = s.addCar(plainCar(), 0);
    s.steps(25);
    bool first = true;
    car.driver->beforeMove = [&] {
        if (first) car.body->setVelocity(car.object->transform().forward() * (60.0f / 3.6f));
        first = false;
    };
    car.driver->handbrakeButton = 1.0f;
    s.steps(20);
    // Wheels 2 and 3 are the rear pair. They must have stopped turning within 20 steps, although
    // the car itself is still rolling.
    EXPECT_NEAR(car.wheel(2)->rpm(), 0.0f, 1.0f);
    EXPECT_NEAR(car.wheel(3)->rpm(), 0.0f, 1.0f);
    EXPECT_GT(car.wheel(0)->rpm(), 100.0f);  // the front wheels still roll
    EXPECT_LT(car.speedKph(), 59.0f);
    // The locking torque is the largest finite float, and arithmetic on it can overflow to
    // infinity or NaN. A finite position shows that none of that reached the body.
    EXPECT_TRUE(std::isfinite(car.object->transform().position().z));
}

// The shares add up to 1 for each drive type, so the total torque stays the same. With 3000
// stored, a rear-drive car gets 1500 on each rear wheel at full throttle and 750 at half, and a
// four-wheel drive gets 750 on all four at full throttle.
TEST(CarController, TorqueIsSplitByDriveType) {
    const float hp = 3000.0f;  // the stored torque replaces the car's own 2500
    const struct {
        CarDriveType type;
        float share[4];
    } cases[] = {
        {CarDriveType::FrontWheelDrive, {0.5f, 0.5f, 0, 0}},
        {CarDriveType::RearWheelDrive, {0, 0, 0.5f, 0.5f}},
        {CarDriveType::FourWheelDrive, {0.25f, 0.25f, 0.25f, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vehicle::toString(c.type));
        CarTestScene s;
        s.flatGround();
        // The index in the key has to match the car index given to addCar below, or the car would
        // run on the torque from its own spec.
        store().setFloat(keys::carHp(4), hp);
        vehicle::CarSpec carSpec = plainCar();
        carSpec.driveType = c.type;
        auto car = s.addCar(carSpec, 4);
        for (float throttle : {1.0f, 0.5f}) {
            car.driver->throttle = throttle;
            s.steps(1);
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(car.wheel(i)->motorTorque, throttle * hp * c.share[i]) << "wheel " << i;
        }
    }
}

// Ground with a 1.2 m square pit around the world point (x, z), so that the wheel standing
// there hangs in the air.
void groundWithPitAt(CarTestScene& s, float x, float z) {
    // Four slabs surround the hole, with their tops at y = 0. For x = 1 the hole runs from 0.4 to
    // 1.6, so the left slab reaches from -60 to 0.4: centre -29.8, width 60.4. The left and right
    // slabs span the full depth, and the other two fill only the strip before and behind the hole.
    const float x0 = x - 0.6f, x1 = x + 0.6f, z0 = z - 0.6f, z1 = z + 0.6f;
    const float L = 60.0f;
    s.box({(-L + x0) / 2, -0.5f, 0}, {x0 + L, 1, 2 * L});
    s.box({(x1 + L) / 2, -0.5f, 0}, {L - x1, 1, 2 * L});
    s.box({(x0 + x1) / 2, -0.5f, (z1 + L) / 2}, {x1 - x0, 1, L - z1});
    s.box({(x0 + x1) / 2, -0.5f, (-L + z0) / 2}, {x1 - x0, 1, z0 + L});
}

// The helper turns the velocity by a share of the car's yaw since the last step, but only if all
// four wheels touch the ground. One wheel over a pit is enough to switch it off, just as being in
// the air is.
TEST(CarController, SteerHelperTurnsTheMomentumOnlyWithAllWheelsOnTheGround) {
    enum class Ground { Flat, PitUnderOneWheel, InTheAir };
    const struct {
        const char* name;
        Ground ground;
    } cases[] = {{"all wheels down", Ground::Flat},
                 {"front-left wheel over a pit", Ground::PitUnderOneWheel},
                 {"in the air", Ground::InTheAir}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarTestScene s;
        const vehicle::CarSpec carSpec = plainCar();
        // Heading 90 degrees, well away from the 0/360 seam where the helper skips a step.
        const engine::Quat heading = engine::math::fromEuler({0, 90, 0});
        // The wheel's offset is turned by the car's heading to find its place in the world. No
        // position needs adding, because the car is placed at x = 0 and z = 0.
        const Vec3 frontLeft = heading * Vec3(-carSpec.wheels.halfTrack, 0, carSpec.wheels.frontAxleZ);
        if (c.ground == Ground::PitUnderOneWheel)
            groundWithPitAt(s, frontLeft.x, frontLeft.z);
        else
            s.flatGround();
        auto car = s.addCar(carSpec, 0, placedAt({0, c.ground == Ground::InTheAir ? 30.0f : 0.0f, 0}, heading));
        // The car in the air gets only two steps, so that it is still falling from 30 m when the
        // measurement starts; the others get 30 to settle on their suspension.
        s.steps(c.ground == Ground::InTheAir ? 2 : 30);

        engine::WheelHit hit;
        // These checks make sure the scene is what the case claims. Without them, a pit that
        // missed the wheel or a car that never landed would put the blame on the helper.
        ASSERT_EQ(car.wheel(0)->getGroundHit(hit), c.ground == Ground::Flat);
        if (c.ground == Ground::PitUnderOneWheel) {
            for (int i = 1; i < 4; ++i) ASSERT_TRUE(car.wheel(i)->getGroundHit(hit)) << "wheel " << i;
        }

        float lastYaw = car.object->transform().eulerAngles().y;
        float yawChange = 0.0f;
        Vec3 before{0.0f};
        car.driver->beforeMove = [&] {
            const float yaw = car.object->transform().eulerAngles().y;
            yawChange = yaw - lastYaw;
            lastYaw = yaw;
            // Velocity and spin are put back before every Move, with the velocity exactly along
            // the car. Any turn between here and the afterMove hook is therefore the work of Move,
            // and tyre forces from earlier steps do not add up.
            car.body->setVelocity(car.object->transform().forward() * 8.0f);
            car.body->setAngularVelocity({0, 1.5f, 0});
            before = car.body->velocity();
        };
        std::vector<std::pair<float, float>> turns;  // (yaw change, velocity turn)
        car.driver->afterMove = [&] { turns.emplace_back(yawChange, engine::math::signedYaw(before, car.body->velocity())); };
        s.steps(4);
        ASSERT_EQ(turns.size(), 4u);
        // The first entry is skipped: its yaw change is measured before the imposed spin has had a
        // physics step to act, so there is nothing for the helper to follow.
        for (size_t i = 1; i < turns.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(std::abs(turns[i].first), 0.3f) << "the car should be yawing";
            // With a yaw of 2 degrees and a helper of 0.5, for example, the velocity should turn
            // by 1 degree.
            const float expected = c.ground == Ground::Flat ? turns[i].first * carSpec.steerHelper : 0.0f;
            EXPECT_NEAR(turns[i].second, expected, 0.02f);
        }
    }
}

// Sport multiplies torque and downforce by 1.2, so 3600 becomes 4320 and 150 becomes 180. The rev
// range boundary is switched instead of scaled: 0.3 in normal mode whatever the spec says, and the
// spec's own 0.9 in sport.
TEST(CarController, SportModeScalesTorqueAndDownforceAtOnceAndBack) {
    CarTestScene s;
    s.flatGround();
    vehicle::CarSpec carSpec = plainCar();
    carSpec.downforce = 150.0f;
    carSpec.revRangeBoundary = 0.9f;
    store().setFloat(keys::carHp(2), 3600.0f);
    auto car = s.addCar(carSpec, 2);
    vehicle::CarController& cc = *car.controller;
    s.steps(1);
    EXPECT_FLOAT_EQ(cc.m_FullTorqueOverAllWheels, 3600.0f);
    EXPECT_FLOAT_EQ(cc.m_Downforce, 150.0f);
    EXPECT_FLOAT_EQ(cc.m_RevRangeBoundary, 0.3f);

    store().setInt(keys::Sport, 1);
    s.steps(1);
    EXPECT_FLOAT_EQ(cc.m_FullTorqueOverAllWheels, 3600.0f * 1.2f);
    EXPECT_FLOAT_EQ(cc.m_Downforce, 150.0f * 1.2f);
    EXPECT_FLOAT_EQ(cc.m_RevRangeBoundary, 0.9f);
    s.steps(5);  // it does not compound
    EXPECT_FLOAT_EQ(cc.m_FullTorqueOverAllWheels, 3600.0f * 1.2f);

    store().setInt(keys::Sport, 0);
    s.steps(1);
    EXPECT_FLOAT_EQ(cc.m_FullTorqueOverAllWheels, 3600.0f);
    EXPECT_FLOAT_EQ(cc.m_Downforce, 150.0f);
    EXPECT_FLOAT_EQ(cc.m_RevRangeBoundary, 0.3f);
}

TEST(CarController, TractionControlClimbsToTheSportTorqueWhileTheWheelsGrip) {
    CarTestScene s;
    s.flatGround();
    vehicle::CarSpec carSpec = plainCar();
    carSpec.tractionControl = 0.5f;
    auto car = s.addCar(carSpec, 0);
    store().setInt(keys::Sport, 1);
    s.steps(1);
    // Start: the full torque less the traction-control share, then +10 x 0.5 per driven wheel.
    EXPECT_FLOAT_EQ(car.controller->CurrentTorque(), 2500.0f * 0.5f + 4 * 5.0f);
    // After the first step the torque is 1250 + 20 = 1270. At 20 more per step it needs 87 steps
    // to reach the sport torque of 3000, so 200 are ample, and the rest show that it stops there.
    s.steps(200);  // standing still, nothing slips
    EXPECT_FLOAT_EQ(car.controller->CurrentTorque(), 2500.0f * 1.2f);
}

TEST(CarController, TractionControlCutsTheTorqueOfSpinningWheels) {
    // A rear-drive car with far more torque than its tyres can put down.
    struct Launch {
        float lowestTorque = 1e9f, highestTorque = 0.0f, meanSlip = 0.0f;
        int cuts = 0;  // steps in which the allowed torque went down
    };
    // Runs the same launch for a given strength of traction control, each time in a fresh scene,
    // so the two results differ only by that setting.
    auto launch = [](float tractionControl) {
        CarTestScene s;
        s.flatGround();
        vehicle::CarSpec carSpec = plainCar();
        carSpec.driveType = CarDriveType::RearWheelDrive;
        carSpec.tractionControl = tractionControl;
        carSpec.slipLimit = 0.3f;
        carSpec.fullTorqueOverAllWheels = 6000.0f;
        auto car = s.addCar(carSpec, 0);
        s.steps(25);
        car.driver->throttle = 1.0f;
        Launch l;
        // The comparison value is read after settling and before the first throttle step, so the
        // first sample is not mistaken for a cut.
        float slipSum = 0.0f, previous = car.controller->CurrentTorque();
        int n = 0;
        car.driver->afterMove = [&] {
            engine::WheelHit hit;
            car.wheel(2)->getGroundHit(hit);
            slipSum += hit.forwardSlip;
            ++n;
            const float t = car.controller->CurrentTorque();
            if (t < previous) ++l.cuts;
            previous = t;
            l.lowestTorque = std::min(l.lowestTorque, t);
            l.highestTorque = std::max(l.highestTorque, t);
        };
        s.run(4.0);
        l.meanSlip = slipSum / float(n);
        return l;
    };
    const Launch off = launch(0.0f), on = launch(0.5f);
    EXPECT_FLOAT_EQ(off.lowestTorque, 6000.0f) << "without traction control the torque never changes";
    EXPECT_FLOAT_EQ(off.highestTorque, 6000.0f);
    // This guards the test itself: 0.3 is the slip limit, and if the car without traction control
    // did not exceed it, there would be no wheelspin to cut.
    EXPECT_GT(off.meanSlip, 0.3f) << "the test car should spin its wheels";
    EXPECT_GT(on.cuts, 10);
    EXPECT_LT(on.highestTorque, 6000.0f) << "the spinning wheels keep it below the full torque";
    EXPECT_LT(on.meanSlip, off.meanSlip * 0.7f);
}

TEST(CarController, GearsGoUpWithSpeedAndDropOnePerStepInR) {
    // The gearbox reads the speed in mph for both units: a KPH car at its top speed is only
    // at 0.62 of its range, in gear 3 of 5.
    const struct {
        SpeedType unit;
        float top;
        int topGear;
    } cases[] = {{SpeedType::MPH, 100.0f, 4}, {SpeedType::KPH, 200.0f, 3}};
    // Gears count from 0, so with five of them each covers a fifth of the range. 200 km/h is about
    // 124 mph, or 0.62 of 200, which falls between 0.6 and 0.8 and so in gear 3; the MPH car
    // reaches the end of its range and gear 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(vehicle::toString(c.unit));
        CarTestScene s;
        s.flatGround();
        vehicle::CarSpec carSpec = plainCar();
        carSpec.speedType = c.unit;
        carSpec.topSpeed = c.top;
        carSpec.gears = 5;
        auto car = s.addCar(carSpec, 0);
        car.driver->throttle = 1.0f;
        std::vector<int> gears;
        bool keyMatches = true;
        car.driver->afterMove = [&] {
            gears.push_back(car.controller->GearNum());
            // The key is compared only from gear 1 upwards; gear 0 is left out of this check while
            // driving.
            if (gears.back() >= 1 && store().getInt(keys::Gear) != gears.back()) keyMatches = false;
        };
        s.run(25.0);
        ASSERT_FALSE(gears.empty());
        for (size_t i = 1; i < gears.size(); ++i) ASSERT_LE(std::abs(gears[i] - gears[i - 1]), 1) << "step " << i;
        EXPECT_EQ(gears.front(), 0);
        EXPECT_EQ(gears.back(), c.topGear);
        EXPECT_TRUE(keyMatches);
        EXPECT_EQ(store().getInt(keys::NoOfGears), 5);

        // The list is emptied so that its first entry belongs to the first step in R. From gear 4
        // it must then read 3, 2, 1, and from gear 3 it must read 2, 1. After that 0 and 1 are
        // both accepted, but the last entry has to be 0.
        gears.clear();
        store().setInt(keys::Drive, 0);
        car.driver->throttle = 0.0f;
        s.steps(10);
        ASSERT_EQ(gears.size(), 10u);
        for (int g = 0; g < c.topGear - 1; ++g) EXPECT_EQ(gears[size_t(g)], c.topGear - 1 - g) << "step " << g;
        EXPECT_EQ(gears.back(), 0);
        for (size_t i = size_t(c.topGear - 1); i < gears.size(); ++i) EXPECT_LE(gears[i], 1);
        EXPECT_EQ(store().getInt(keys::Gear), 0);
    }
}

TEST(CarController, RevsKeyKeepsItsLastValueWhileTheRevsAreBelowOneTenth) {
    CarTestScene s;
    s.flatGround();
    vehicle::CarSpec carSpec = plainCar();
    carSpec.speedType = SpeedType::MPH;
    carSpec.topSpeed = 100.0f;
    auto car = s.addCar(carSpec, 0);
    // A value that a standing car would not produce is planted, so that any write to the key
    // during the 50 steps would show.
    store().setFloat(keys::Revs, 0.55f);
    s.steps(50);  // standing: the revs are 0
    EXPECT_LT(car.controller->Revs(), 0.1f);
    EXPECT_FLOAT_EQ(store().getFloat(keys::Revs), 0.55f);

    float lastHigh = 0.0f;
    bool keyFollows = true;
    car.driver->afterMove = [&] {
        const float r = car.controller->Revs();
        if (r >= 0.1f) {
            lastHigh = r;
            // The values are compared exactly, since the key should hold the very same float.
            // lastHigh ends up as the last value that was due to be written, and the key must
            // still hold it once the car has stopped.
            if (store().getFloat(keys::Revs) != r) keyFollows = false;
        }
    };
    car.driver->throttle = 1.0f;
    s.run(3.0);
    EXPECT_TRUE(keyFollows);
    EXPECT_GE(lastHigh, 0.1f);
    car.driver->throttle = 0.0f;
    car.driver->brakePedal = 1.0f;
    s.run(8.0);
    EXPECT_LT(car.controller->Revs(), 0.1f);
    EXPECT_FLOAT_EQ(store().getFloat(keys::Revs), lastHigh);
}

// Counts the calls without making a sound. Plays less stops is the number of sounds still running,
// which the skid test compares with the effects' own flags.
class CountingSound : public vehicle::SoundHook {
public:
    int plays = 0, stops = 0;
    void play() override { ++plays; }
    void stop() override { ++stops; }
};

// Runs the same downshift in sport and in normal mode. The loop value doubles as the expected
// number of pops: one in sport, none otherwise.
TEST(CarController, SportDownshiftPopsAndShowsTheFlameForASecond) {
    for (int sport : {1, 0}) {
        SCOPED_TRACE(sport ? "sport" : "normal");
        CarTestScene s;
        s.flatGround();
        vehicle::CarSpec carSpec = plainCar();
        carSpec.speedType = SpeedType::MPH;
        carSpec.topSpeed = 100.0f;
        auto car = s.addCar(carSpec, 0);
        auto pops = std::make_shared<CountingSound>();
        car.controller->pops = pops;
        car.controller->CarPops = true;
        car.controller->BackFire = true;
        engine::Object* flame = car.controller->fire.get();
        ASSERT_NE(flame, nullptr);
        store().setInt(keys::Sport, sport);
        car.driver->throttle = 1.0f;
        s.run(10.0);
        ASSERT_GE(car.controller->GearNum(), 2);
        EXPECT_EQ(pops->plays, 0);
        EXPECT_FALSE(flame->activeSelf());

        const int gearBefore = car.controller->GearNum();
        car.driver->throttle = 0.0f;
        car.driver->brakePedal = 1.0f;
        // Going one step at a time catches the first downshift, before another can follow. The
        // limit of 500 steps keeps a gearbox that never shifts from hanging the test; the next
        // check fails instead.
        for (int i = 0; i < 500 && car.controller->GearNum() == gearBefore; ++i) s.steps(1);
        ASSERT_EQ(car.controller->GearNum(), gearBefore - 1);
        EXPECT_EQ(pops->plays, sport);
        car.driver->brakePedal = 0.0f;
        car.driver->throttle = 1.0f;  // no further downshift while the flame burns
        s.run(0.1);
        EXPECT_EQ(flame->activeSelf(), sport == 1);
        // The flame is sampled 0.1 s, 0.9 s and 1.1 s after the downshift, which places its end at
        // about one second.
        s.run(0.8);
        EXPECT_EQ(flame->activeSelf(), sport == 1);
        s.run(0.2);
        EXPECT_FALSE(flame->activeSelf());
        EXPECT_EQ(pops->plays, sport);
    }
}

// Adds up the particles and keeps only the latest position, so a test can check the amount over
// many steps but the place of the last puff only.
class RecordingSmoke : public vehicle::SmokeEmitter {
public:
    int emitted = 0, stops = 0;
    Vec3 at{0.0f};
    void setPosition(const Vec3& world) override { at = world; }
    void emit(int particles) override { emitted += particles; }
    void stop() override { ++stops; }
};

TEST(CarController, SkiddingWheelsSmokeSoundAndLeaveTrailsThatOutliveThem) {
    engine::log::Capture log;
    CarTestScene s;
    s.flatGround();
    store().setInt(keys::Skid, 1);  // left over from an earlier drive
    vehicle::CarBuildOptions options;
    options.player = true;
    auto car = s.addCar(plainCar(), 0, options);
    std::vector<std::shared_ptr<CountingSound>> sounds;
    // Every wheel gets a sound of its own, so that one sound for the whole car can be told from
    // four wheels sharing one counter.
    for (auto& fx : car.controller->m_WheelEffects) {
        sounds.push_back(std::make_shared<CountingSound>());
        fx->m_AudioSource = sounds.back();
    }
    auto smoke = std::make_shared<RecordingSmoke>();
    vehicle::WheelEffects& rearLeft = *car.controller->m_WheelEffects[2];
    // Only the rear left wheel is given an emitter, and before the first step. That is why the
    // front left wheel is expected to log that it has none, and the rear left is not.
    rearLeft.skidParticles = smoke;
    s.steps(25);
    EXPECT_TRUE(log.contains("Wheel FL no particle system found on car to generate smoke particles", "car"));
    EXPECT_FALSE(log.contains("Wheel RL no particle system"));
    EXPECT_EQ(smoke->stops, 1);
    EXPECT_FALSE(store().hasKey(keys::Skid));
    EXPECT_EQ(smoke->emitted, 0);

    bool first = true;
    car.driver->beforeMove = [&] {
        if (first) car.body->setVelocity(car.object->transform().forward() * (70.0f / 3.6f));
        first = false;
    };
    car.driver->handbrakeButton = 1.0f;
    s.steps(10);
    EXPECT_EQ(store().getInt(keys::Skid), 1);
    // Counts the playing sounds in two ways, by the effects' flags and by the calls on the hooks,
    // and fails if the two disagree.
    auto soundsPlaying = [&] {
        int playing = 0, played = 0;
        for (size_t i = 0; i < 4; ++i) {
            playing += car.controller->m_WheelEffects[i]->PlayingAudio ? 1 : 0;
            played += sounds[i]->plays - sounds[i]->stops;
        }
        EXPECT_EQ(played, playing) << "every play is matched by the hook";
        return playing;
    };
    EXPECT_EQ(soundsPlaying(), 1) << "one skid sound for the whole car";
    // One puff per step at the bottom of the locked wheel.
    EXPECT_GE(smoke->emitted, 9);
    const Vec3 bottom = rearLeft.transform().position() - rearLeft.transform().up() * plainCar().wheels.radius;
    EXPECT_LT(glm::length(smoke->at - bottom), 0.6f);  // the car has moved on by one step since
    for (int i = 2; i < 4; ++i) {
        vehicle::WheelEffects& fx = *car.controller->m_WheelEffects[size_t(i)];
        EXPECT_TRUE(fx.skidding);
        ASSERT_TRUE(fx.m_SkidTrail);
        EXPECT_EQ(fx.m_SkidTrail->parent(), &fx.object());
        // Where the tyre touches the road, below the mount by the suspension and the radius.
        engine::WheelHit contact;
        ASSERT_TRUE(fx.m_WheelCollider->getGroundHit(contact));
        EXPECT_LT(glm::length(fx.m_SkidTrail->transform().position() - contact.point), 0.6f);
        // The height is checked far more closely than the distance, because the car's movement in
        // one step shifts the trail along the road but hardly up or down.
        EXPECT_NEAR(fx.m_SkidTrail->transform().position().y, contact.point.y, 0.02f);
    }
    EXPECT_FALSE(car.controller->m_WheelEffects[0]->skidding) << "the front wheels still roll";
    // The trail is remembered while it still hangs on the wheel, to check later that the same
    // object, and not a new one, has moved to the holder.
    engine::Object* trail = rearLeft.m_SkidTrail.get();

    s.run(6.0);  // stopped: nothing slips any more
    EXPECT_LT(car.speedKph(), 1.0f);
    EXPECT_EQ(store().getInt(keys::Skid), 0);
    EXPECT_EQ(soundsPlaying(), 0);
    engine::Object* holder = s.scene().find(vehicle::WheelEffects::DetachedTrailsName);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(trail->parent(), nullptr);
    EXPECT_EQ(trail->parent(), holder);
    EXPECT_FALSE(rearLeft.skidding);
    // A Ref turns false once its object is destroyed, whereas the raw pointer could no longer be
    // used to ask. The two runs below take the trail from one second short of its lifetime to half
    // a second past it.
    engine::Ref<engine::Object> trailRef(trail);
    s.run(vehicle::WheelEffects::TrailLifetime - 1.0);
    EXPECT_TRUE(trailRef);
    s.run(1.5);
    EXPECT_FALSE(trailRef) << "a finished trail fades after its lifetime";
}

TEST(CarController, OpponentWaitsForTheStartThenDrivesWithItsBoost) {
    CarTestScene s;
    s.flatGround();
    vehicle::CarSpec carSpec = plainCar();
    carSpec.downforce = 100.0f;
    carSpec.wheels.forwardStiffness = 0.3f;  // slippery tyres: its wheels spin at the start
    vehicle::CarBuildOptions options;
    options.ai = true;
    auto car = s.addCar(carSpec, 5, options);
    store().setFloat(keys::carHp(5), 9999.0f);  // the opponent keeps its own torque
    store().setInt(keys::Sport, 1);             // and ignores the player's modes
    s.steps(50);
    // The boost is a factor of 1.21, so 2500 becomes 3025 and the downforce 100 becomes 121.
    // Neither the stored 9999 nor the sport factor of 1.2 shows up in the result.
    EXPECT_FLOAT_EQ(car.controller->m_FullTorqueOverAllWheels, 2500.0f * 1.21f);
    EXPECT_FLOAT_EQ(car.controller->m_Downforce, 121.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.wheel(i)->motorTorque, 0.0f);
        EXPECT_EQ(car.wheel(i)->brakeTorque, 0.0f);
    }
    EXPECT_LT(car.speedKph(), 0.5f);

    store().setInt(keys::DragStart, 1);
    // The slip is sampled after every step, since its peak at the start is brief and would be
    // missed by looking only at the end.
    float mostSlip = 0.0f;
    for (int i = 0; i < 250; ++i) {
        s.steps(1);
        engine::WheelHit hit;
        car.wheel(0)->getGroundHit(hit);
        mostSlip = std::max(mostSlip, hit.forwardSlip);
    }
    EXPECT_GT(car.speedKph(), 20.0f);
    EXPECT_GT(mostSlip, carSpec.slipLimit);
    // The opponent leaves the telemetry and the skid effects to the player's car.
    EXPECT_EQ(store().getFloat(keys::CarSpeed), 0.0f);
    EXPECT_EQ(store().getInt(keys::Skid), 0);
    for (auto& fx : car.controller->m_WheelEffects) EXPECT_FALSE(fx) << "the opponent carries no wheel effects";

    // The player's cruise control does not hold the opponent to the player's speed.
    store().setInt(keys::CruiseC, 1);
    // 5 m/s is 18 km/h, less than the opponent is already doing, so following the player's setting
    // would show up as a loss of speed.
    store().setFloat(keys::CruiseCSpeed, 5.0f);
    const float before = car.speedKph();
    s.steps(25);
    EXPECT_GT(car.speedKph(), before);

    // Past the finish: no throttle, every wheel brakes, and the car comes to a stop.
    car.controller->AIStop = true;
    s.steps(1);
    // One step is enough for the stop to reach the wheels: the drive is gone and all four brake at
    // once. The longer run after this shows that the brakes also bring the car to rest.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.wheel(i)->motorTorque, 0.0f);
        EXPECT_GT(car.wheel(i)->brakeTorque, 0.0f);
    }
    s.steps(400);
    EXPECT_LT(car.speedKph(), 1.0f);
}

}  // namespace
