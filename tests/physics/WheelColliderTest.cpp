/*
 * Runs a four-wheel car on WheelCollider suspension and tyres over box, mesh, heightfield and
 * sloping ground, and compares the motion with simple mechanics. A typical test lays the ground,
 * builds the car from the fixture's params, calls start(), lets the springs settle or launches the
 * car, then sets torque, brake or steer and steps on. Results are read from the body's velocity,
 * the mount heights, and each wheel's ground hit, rpm and world pose. Limits are mostly worked out
 * from mass, wheel radius and gravity, so changing the default car parameters shifts many of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/MathUtil.h"
#include "physics/PhysicsFixture.h"
#include "physics/TestCar.h"

using namespace engine;
using physics_test::buildTestCar;
using physics_test::PhysicsFixture;
using physics_test::TestCar;
using physics_test::TestCarParams;

namespace {

// Converts km/h to m/s: 100 * Kmh is about 27.8.
constexpr float Kmh = 1.0f / 3.6f;
// The largest finite float, so it locks a wheel without bringing infinity into the sums; the
// extreme-torque test covers infinity separately.
constexpr float ParkingBrake = std::numeric_limits<float>::max();

class WheelColliderTest : public PhysicsFixture {
protected:
    // Change these before buildTestCar, which reads them while building; later edits do not reach
    // an existing car.
    TestCarParams params;

    float mountHeight(const TestCar& car, int i) const { return car.wheels[size_t(i)]->transform().position().y; }
    // Gets the car rolling straight ahead at `speed` with its wheels already turning.
    void launch(TestCar& car, float speed) {
        // Call after start(). Only the body gets the speed; the wheels still stand, so the tyres
        // slip until the steps below have brought them up to rolling speed.
        car.body->setVelocity(car.root->transform().forward() * speed);
        steps(10);  // the tyres spin the wheels up
    }
};

// The car rests with every mount at the designed height on each kind of ground.
struct GroundCase {
    const char* name;
    std::function<void(Scene&)> build;
    // World height of the ground's top, which offsets both the car's start and the expected mount
    // heights. The box is 1 m high around the origin, hence 0.5.
    float surfaceY;
};

void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }

class RideHeightTest : public WheelColliderTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(RideHeightTest, RestsAtTheRideHeightWithTheWeightOnTheSprings) {
    const GroundCase& g = GetParam();
    g.build(*scene);
    TestCar car = buildTestCar(*scene, {3.3f, g.surfaceY, 5.7f}, {1, 0, 0, 0}, params);  // off the mesh's cell corners
    // Starting above the rest height makes the springs find it by themselves; a car built exactly
    // there could pass without the suspension having moved.
    car.root->transform().localPosition.y += 0.1f;  // dropped from 10 cm
    start();
    seconds(4.0);
    float sprung = 0.0f, load = 0.0f;
    for (int i = 0; i < 4; ++i) {
        WheelHit hit;
        ASSERT_TRUE(car.wheels[size_t(i)]->getGroundHit(hit)) << g.name << " wheel " << i;
        // Half the travel plus the radius is 0.465 m above the surface, so the mounts on the box
        // ground should come to rest at y = 0.965.
        EXPECT_NEAR(mountHeight(car, i), g.surfaceY + TestCar::restMountHeight(params), 0.003f) << g.name << " wheel " << i;
        EXPECT_GT(hit.normal.y, 0.999f) << g.name;
        EXPECT_NEAR(hit.point.y, g.surfaceY, 0.01f) << g.name;
        EXPECT_NE(hit.collider, nullptr) << g.name;
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.01f) << g.name;
        sprung += car.wheels[size_t(i)]->sprungMass();
        load += hit.force;
    }
    EXPECT_NEAR(sprung, params.mass, 1.0f) << g.name;
    // The four contact forces together carry the weight: 1500 kg * 9.81 is 14715 N, with 2 %
    // allowed for leftover movement.
    EXPECT_NEAR(load, params.mass * 9.81f, params.mass * 9.81f * 0.02f) << g.name;
    EXPECT_LT(car.speed(), 0.01f) << g.name;
}

// Three different surface heights, so a wheel that assumed ground at y = 0 would fail. The case
// names become test names and must therefore be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Grounds, RideHeightTest,
    ::testing::Values(
        GroundCase{"box", [](Scene& s) { s.createObject("g").addComponent<BoxCollider>().size = {400, 1, 400}; }, 0.5f},
        GroundCase{"mesh", [](Scene& s) { physics_test::buildMeshGround(s, 200, 2, 0.0f); }, 0.0f},
        GroundCase{"heightfield", [](Scene& s) { physics_test::buildHeightfieldGround(s, 200, 2, 1.5f); }, 1.5f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(WheelColliderTest, SprungMassFollowsTheCentreOfMass) {
    ground();
    params.centreOfMass = {0, 0.2f, 0.65f};  // a quarter of the wheelbase forwards
    TestCar car = buildTestCar(*scene, {0, 0, 0}, {1, 0, 0, 0}, params);
    start();
    seconds(3.0);
    float front = car.wheels[0]->sprungMass() + car.wheels[1]->sprungMass();
    // Moving the centre 0.65 m along a 2.6 m wheelbase adds a quarter to the front's half: 0.75 *
    // 1500 = 1125 kg.
    EXPECT_NEAR(front, 0.75f * params.mass, 5.0f);
    // Level anyway: each spring carries its own share at the target point.
    EXPECT_NEAR(mountHeight(car, 0), mountHeight(car, 2), 0.003f);
}

struct SlopeCase {
    const char* name;
    float yawDegrees;  // 0: nose uphill, 180: nose downhill
};

void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class ParkedOnSlopeTest : public WheelColliderTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(ParkedOnSlopeTest, RearParkingBrakeHoldsTheCar) {
    // A 10 % slope rising along +Z.
    float pitch = std::atan(0.1f) * math::Rad2Deg;
    // The minus sign makes +Z rise. The angle is atan(0.1), about 5.7 degrees.
    Quat slope = math::fromEuler({-pitch, 0, 0});
    Object& g = box("slope", {0, 0, 0}, {200, 1, 400});
    g.transform().localRotation = slope;
    // The box turns about its own centre at the origin, so the middle of its top face turns with
    // it and is no longer straight above.
    Vec3 surface = slope * Vec3(0, 0.5f, 0);
    // Yaw is applied first, in the slope's own frame, so the car stands square on the surface
    // whichever way it points.
    TestCar car = buildTestCar(*scene, surface, slope * math::fromEuler({0, GetParam().yawDegrees, 0}), params);
    // The front wheels stay free, so the rear tyres alone must hold the downhill pull of about
    // 1.46 kN.
    car.setBrake(0, ParkingBrake);
    start();
    seconds(1.0);  // settle on the springs
    // Taken after settling, so that only later creep counts against the 5 cm.
    Vec3 parked = car.root->transform().position();
    seconds(10.0);
    EXPECT_LT(glm::length(car.root->transform().position() - parked), 0.05f) << GetParam().name;
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        // Slip is commonly a ratio to the speed, which is close to zero here, so a parked car is
        // where a bad division would show.
        EXPECT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip));
    }
    EXPECT_FLOAT_EQ(car.wheels[2]->rpm(), 0.0f) << "the braked wheels stay locked";
}

INSTANTIATE_TEST_SUITE_P(Directions, ParkedOnSlopeTest,
                         ::testing::Values(SlopeCase{"uphill", 0.0f}, SlopeCase{"downhill", 180.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WheelColliderTest, WithoutBrakesTheCarRollsDownTheSlope) {
    float pitch = std::atan(0.1f) * math::Rad2Deg;
    Quat slope = math::fromEuler({-pitch, 0, 0});
    Object& g = box("slope", {0, 0, 0}, {200, 1, 400});
    g.transform().localRotation = slope;
    TestCar car = buildTestCar(*scene, slope * Vec3(0, 0.5f, 0), slope, params);
    start();
    seconds(3.0);
    // The nose points uphill, so rolling down is negative forward speed. Three seconds of free
    // rolling would reach about -2.9 m/s; the limit leaves room for the wheels' inertia and the
    // settling.
    EXPECT_LT(car.forwardSpeed(), -1.5f) << "free wheels roll: about 1 m/s² down a 10 % slope";
}

TEST_F(WheelColliderTest, MotorTorqueAcceleratesWithoutWheelspin) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, -150}, {1, 0, 0, 0}, params);
    start();
    seconds(0.5);
    car.setMotor(750.0f);  // 3000 N·m in all: 8.8 kN at the road, 0.6 g
    seconds(3.0);
    // Torque over radius over mass: 3000 / 0.34 / 1500 is 5.9 m/s², or 17.6 m/s after three
    // seconds.
    EXPECT_NEAR(car.forwardSpeed(), 3.0f * 3000.0f / params.radius / params.mass, 2.0f);
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.05f) << "straight ahead";
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.1f);
        // Turns rpm into the speed of the tread, which must match the road speed when the wheel
        // rolls without spinning.
        EXPECT_NEAR(w->rpm() * 2.0f * 3.14159f / 60.0f * params.radius, car.forwardSpeed(), 0.5f);
    }
}

TEST_F(WheelColliderTest, TooMuchTorqueSpinsTheDrivenWheels) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, -150}, {1, 0, 0, 0}, params);
    start();
    seconds(0.5);
    // 4000 N·m is nearly 12 kN at each rear tyre, against a static load of about 3.7 kN.
    car.setMotor(4000.0f, false, true);  // rear drive, far beyond grip
    seconds(1.0);
    WheelHit rear, front;
    ASSERT_TRUE(car.wheels[2]->getGroundHit(rear));
    ASSERT_TRUE(car.wheels[0]->getGroundHit(front));
    EXPECT_GT(rear.forwardSlip, 0.5f);
    EXPECT_LT(std::fabs(front.forwardSlip), 0.05f);
    // Grip limits the push: at most the rear tyres' share of 1 g.
    float accel = car.forwardSpeed() / 1.0f;
    EXPECT_GT(accel, 1.5f);
    // The rear axle carries half the weight at rest and somewhat more while accelerating, so 0.6 g
    // is the ceiling.
    EXPECT_LT(accel, 0.6f * 9.81f);
}

TEST_F(WheelColliderTest, LockedWheelsSkidToAStopOverAPlausibleDistance) {
    // The top face lies at y = 0 and the strip runs from z = -300 to 300, which leaves ample room
    // for the skid.
    Object& g = box("runway", {0, -0.5f, 0}, {40, 1, 600});
    (void)g;
    TestCar car = buildTestCar(*scene, {0, 0, -250}, {1, 0, 0, 0}, params);
    start();
    launch(car, 100.0f * Kmh);
    // Read after the launch, so the metres rolled while the wheels spun up do not count as braking
    // distance.
    float z0 = car.root->transform().position().z;
    car.setBrake(ParkingBrake, ParkingBrake);
    seconds(0.5);
    // Even a full 1 g for half a second takes off only 4.9 m/s, leaving about 22.9 of the original
    // 27.8.
    EXPECT_GT(car.forwardSpeed(), 20.0f) << "a skid is not a wall";
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->getGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, -0.9f) << "locked: the tyre slides at the car's speed";
    EXPECT_EQ(car.wheels[0]->rpm(), 0.0f);
    seconds(6.0);
    float distance = car.root->transform().position().z - z0;
    EXPECT_LT(car.speed(), 0.05f);
    // From v² / (2a), stopping from 27.8 m/s within 35 to 60 m means a mean deceleration of
    // roughly 1.1 to 0.66 g.
    EXPECT_GT(distance, 35.0f);
    EXPECT_LT(distance, 60.0f);
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.5f);
}

TEST_F(WheelColliderTest, ModerateBrakingKeepsTheWheelsTurning) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, -150}, {1, 0, 0, 0}, params);
    start();
    launch(car, 20.0f);
    car.setBrake(600.0f, 400.0f);  // 2000 N·m: about 0.4 g
    seconds(1.0);
    // 2000 / 0.34 / 1500 is 3.9 m/s², so one second should leave about 16.1 m/s.
    EXPECT_NEAR(car.forwardSpeed(), 20.0f - 2000.0f / params.radius / params.mass, 0.8f);
    // A wheel rolling at 16 m/s turns at about 450 rpm, so 100 separates rolling from locking
    // without demanding zero slip.
    for (auto* w : car.wheels) EXPECT_GT(w->rpm(), 100.0f);
}

TEST_F(WheelColliderTest, SlidingSidewaysReportsSidewaysSlip) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, 0}, {1, 0, 0, 0}, params);
    start();
    seconds(0.5);
    car.body->setVelocity({8, 0, 0});  // to the car's right
    steps(3);
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_GT(hit.sidewaysSlip, 1.0f);
        EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 0.01f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 0.01f);
    }
    seconds(3.0);
    EXPECT_LT(car.speed(), 0.05f) << "the tyres' sideways grip stops the slide";
    // The distance to stop from 8 m/s at a mean 0.5 g, about 6.5 m; stronger grip stops the car
    // sooner.
    EXPECT_LT(car.root->transform().position().x, 8.0f * 8.0f / (2 * 0.5f * 9.81f));
}

struct SteerCase {
    float steer;
    // Multiplied into yaw and sideways offset so that one set of lower limits serves both
    // directions: a yaw of -35 times -1 is 35.
    float yawSign;
};

void PrintTo(const SteerCase& c, std::ostream* os) { *os << "steer " << c.steer; }

class SteeringTest : public WheelColliderTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringTest, PositiveSteerTurnsRight) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, -100}, {1, 0, 0, 0}, params);
    start();
    launch(car, 10.0f);
    car.setSteer(GetParam().steer);
    // A light push on all four wheels makes up for speed lost to the turned tyres.
    car.setMotor(100.0f);
    seconds(2.0);
    float yaw = math::signedYaw({0, 0, 1}, car.root->transform().forward());
    EXPECT_GT(yaw * GetParam().yawSign, 20.0f) << "clockwise from above is positive";
    EXPECT_GT(car.root->transform().position().x * GetParam().yawSign, 2.0f);
    Vec3 pos;
    Quat rot;
    car.wheels[0]->getWorldPose(pos, rot);
    // The spin turns about the wheel's X axis, so that axis shows the steer alone.
    EXPECT_NEAR(math::signedYaw(car.root->transform().right(), rot * Vec3(1, 0, 0)), GetParam().steer, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Directions, SteeringTest, ::testing::Values(SteerCase{20.0f, 1.0f}, SteerCase{-20.0f, -1.0f}));

TEST_F(WheelColliderTest, CorneringGripPeaksNearOneG) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, -120}, {1, 0, 0, 0}, params);
    start();
    launch(car, 12.0f);
    car.setSteer(12.0f);
    car.setMotor(120.0f, false, true);  // gently faster round the circle until the tyres give up
    float best = 0.0f;
    for (int i = 0; i < 600; ++i) {
        steps(1);
        Vec3 v = car.body->velocity();
        // Speed times yaw rate is the sideways acceleration on a circle: 12 m/s at 0.7 rad/s gives
        // 8.4 m/s². Keeping the largest value catches the peak even if the car later slides.
        best = std::max(best, glm::length(v) * std::fabs(car.body->angularVelocity().y));
    }
    EXPECT_GT(best, 0.8f * 9.81f);
    EXPECT_LT(best, 1.1f * 9.81f);
}

TEST_F(WheelColliderTest, WorldPoseHangsTheWheelAndTurnsItWithSteerAndSpin) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, 0}, {1, 0, 0, 0}, params);
    Object& lifted = scene->createObject("lifted");
    lifted.transform().localPosition = {10, 5, 0};
    // Without gravity the body hovers at y = 5, leaving its wheel with no ground to touch.
    lifted.addComponent<RigidBody>().setUseGravity(false);
    lifted.addComponent<BoxCollider>();
    Object& mount = lifted.createChild("mount");
    auto& free = mount.addComponent<WheelCollider>();
    start();
    seconds(2.0);
    Vec3 pos;
    Quat rot;
    car.wheels[1]->getWorldPose(pos, rot);
    Vec3 mountPos = car.wheels[1]->transform().position();
    // Each spring bears its share of the weight at half travel, so the wheel centre hangs 0.125 m
    // below the mount.
    EXPECT_NEAR(mountPos.y - pos.y, params.travel * 0.5f, 0.01f) << "rests mid-travel";
    EXPECT_NEAR(pos.y, params.radius, 0.01f) << "touching the ground";

    free.getWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 5.0f - free.suspensionDistance, 1e-4f) << "in the air: fully extended";
    WheelHit hit;
    EXPECT_FALSE(free.getGroundHit(hit));
    EXPECT_FALSE(free.isGrounded());
    EXPECT_EQ(hit.normal, Vec3(0.0f)) << "callers test the normal";

    free.steerAngle = 30.0f;
    free.getWorldPose(pos, rot);
    // No step runs between setting the angle and reading the pose, so steering must show up in the
    // pose immediately.
    EXPECT_NEAR(math::signedYaw({0, 0, 1}, rot * Vec3(0, 0, 1)), 30.0f, 0.01f);
    // Back to straight, so that the rotation read below comes from the spin alone.
    free.steerAngle = 0.0f;
    free.motorTorque = 50.0f;  // spins the free wheel forwards
    steps(5);
    free.getWorldPose(pos, rot);
    EXPECT_GT(free.rpm(), 0.0f);
    // This component is the sine of the spin angle, positive only during the first half turn, so
    // the steps before it must stay few.
    EXPECT_GT((rot * Vec3(0, 1, 0)).z, 0.01f) << "the top of a wheel rolling forwards moves forwards";
}

TEST_F(WheelColliderTest, InsaneTorquesStaySafe) {
    ground();
    TestCar car = buildTestCar(*scene, {0, 0, 0}, {1, 0, 0, 0}, params);
    start();
    seconds(0.5);
    // Each wheel gets a different extreme: infinite brake, NaN brake, infinite drive and the
    // largest finite reverse drive. They are set on a settled car, so one bad value could spread
    // through the shared body to the rest.
    car.wheels[0]->brakeTorque = std::numeric_limits<float>::infinity();
    car.wheels[1]->brakeTorque = std::nanf("");
    car.wheels[2]->motorTorque = std::numeric_limits<float>::infinity();
    car.wheels[3]->motorTorque = -ParkingBrake;
    seconds(1.0);
    Vec3 p = car.root->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (auto* w : car.wheels) EXPECT_TRUE(std::isfinite(w->rpm()));
    // Finite numbers alone would also pass for a car thrown into the air; this checks that it
    // still sits on its suspension.
    EXPECT_NEAR(mountHeight(car, 0), TestCar::restMountHeight(params), 0.05f);
}

TEST_F(WheelColliderTest, AtThreeHundredKmhTheSuspensionStaysCalm) {
    Object& g = box("autobahn", {0, -0.5f, 0}, {60, 1, 6000});
    (void)g;
    TestCar car = buildTestCar(*scene, {0, 0, -2900}, {1, 0, 0, 0}, params);
    // 2000 N·m asks about 5.9 kN of each rear tyre, more than its static load of 3.7 kN, so the
    // default car would need extra forward grip.
    for (auto* w : car.wheels) w->forwardFriction.stiffness = 1.5f;
    start();
    car.setMotor(2000.0f, false, true);  // 4000 N·m through the rear wheels, from a standstill
    // Speed is checked every ten steps, and the cap of 2000 steps ends the loop if the car never
    // gets there; the assertion below then reports it.
    for (int i = 0; i < 200 && car.forwardSpeed() < 300.0f * Kmh; ++i) steps(10);
    ASSERT_GE(car.forwardSpeed(), 300.0f * Kmh);
    // Cruise (no drag here, so no torque needed), let the squat settle, then watch two
    // seconds: each mount stays at its height and the body neither pitches nor rolls.
    car.setMotor(0.0f);
    seconds(1.0);
    // Double precision, because the variance is a tiny difference between nearly equal squares:
    // about 0.00001 against 0.2.
    double sum[4] = {}, sumSq[4] = {};
    float maxTilt = 0.0f;
    const int n = 100;
    for (int i = 0; i < n; ++i) {
        steps(1);
        for (int w = 0; w < 4; ++w) {
            double h = mountHeight(car, w);
            sum[w] += h;
            sumSq[w] += h * h;
        }
        maxTilt = std::max(maxTilt, math::angle(car.root->transform().up(), {0, 1, 0}));
    }
    for (int w = 0; w < 4; ++w) {
        double mean = sum[w] / n, var = sumSq[w] / n - mean * mean;
        // Rounding can push a variance near zero below it, and the square root would then be NaN.
        EXPECT_LT(std::sqrt(std::max(var, 0.0)), 0.003) << "ride height sd, wheel " << w;
        EXPECT_NEAR(mean, TestCar::restMountHeight(params), 0.01) << "wheel " << w;
    }
    EXPECT_LT(maxTilt, 0.5f);
    EXPECT_GT(car.forwardSpeed(), 295.0f * Kmh);
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.5f);
}

TEST_F(WheelColliderTest, DrivesAcrossATriangleMeshSmoothly) {
    physics_test::buildMeshGround(*scene, 200, 2, 0.0f);
    // With mesh lines at even x, the wheels run at about x = -0.5 and 1.1, inside the cells, and
    // so cross both the diagonals and the cell borders.
    TestCar car = buildTestCar(*scene, {0.3f, 0, -80}, {1, 0, 0, 0}, params);
    start();
    seconds(0.5);
    car.setMotor(600.0f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        // Skips the first second, when the car is still tipping back under the new torque; that
        // movement would count as a bump.
        if (i > 50) {
            lo = std::min(lo, mountHeight(car, 0));
            hi = std::max(hi, mountHeight(car, 0));
        }
    }
    EXPECT_GT(car.forwardSpeed(), 15.0f);
    EXPECT_LT(hi - lo, 0.02f) << "no bumps at the triangle edges";
}

}  // namespace
