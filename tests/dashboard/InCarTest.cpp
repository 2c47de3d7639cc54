// The modelled gauges inside the car and the interface visibility: needle steps, the
// cluster built into a real car model, and the on-screen cluster hidden in the interior
// view and in screenshot mode.
#include "dashboard/DashboardFixture.h"
#include "camera/SimpleActivatorMenu.h"
#include "dashboard/SpeedometerInCar.h"
#include "engine/core/Log.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/InstrumentCluster.h"
#include "testbeds/DriveTestbed.h"
#include "vehicle/CarData.h"

namespace dashtest {
namespace {

using dashboard::SpeedometerInCar;

// True when two rotations turn everything the same way.
bool sameTurn(const engine::Quat& a, const engine::Quat& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-5f; }

class InCarTest : public DashboardTest {
protected:
    // A car model with its cluster, in the scene being built.
    SpeedometerInCar& buildCar(int car) {
        engine::Object& o = building_->createObject("Car");
        scenes::CarModelBuilder(vehicle::CarSpec{}, car).build(o);
        carObject = &o;
        SpeedometerInCar* gauges = scenes::addInstrumentCluster(o, car);
        EXPECT_NE(gauges, nullptr);
        return *gauges;
    }
    engine::Quat expected(const SpeedometerInCar& g, float offX, float offY, float z) {
        const engine::Vec3 own = g.transform().localEulerAngles();
        return engine::math::fromEuler({own.x + offX, own.y + offY, z});
    }
    engine::Object* carObject = nullptr;
};

TEST_F(InCarTest, SpeedNeedleStepsByWholeMetresPerSecondInKmh) {
    SpeedometerInCar& g = buildCar(6);
    store().setInt(keys::Metrics, 1);  // the modelled needle is km/h whatever the units
    startScene();
    EXPECT_FLOAT_EQ(g.SpdMax, 500.0f);
    struct Step {
        float v;
        float kmh;
    };
    const Step steps[] = {{10.4f, 36.0f}, {10.6f, 39.6f}, {10.5f, 36.0f}, {11.5f, 43.2f},
                          {0.545f, 43.2f}, {0.53f, 0.0f}, {0.56f, 3.6f}, {200.0f, 500.0f}};
    for (const Step& s : steps) {
        store().setFloat(keys::CarSpeed, s.v);
        frame();
        EXPECT_NEAR(g.Spd, s.kmh, 1e-4f) << s.v;
        const float z = g.MinAngleSpeed - (g.MinAngleSpeed - g.MaxAngleSpeed) * s.kmh / g.SpdMax;
        EXPECT_TRUE(sameTurn(g.NeedleTransformSpeed->transform().localRotation, expected(g, 0, 0, z))) << s.v;
    }
}

TEST_F(InCarTest, RevNeedleFloorsAtOneThousandButIsNotLimited) {
    SpeedometerInCar& g = buildCar(0);
    g.rotationXRev = 5.0f;  // a model's fixed tilt on top of the cluster's own
    g.rotationYRev = -3.0f;
    startScene();
    for (float revs : {0.0f, 0.05f, 0.4f, 1.2f}) {
        store().setFloat(keys::Revs, revs);
        frame();
        const float shown = std::max(10.0f * revs, 1.0f);
        EXPECT_FLOAT_EQ(g.Rev, shown) << revs;
        const float z = g.MinAngle - (g.MinAngle - g.MaxAngle) * shown / g.RevMax;
        EXPECT_TRUE(sameTurn(g.NeedleTransform->transform().localRotation, expected(g, 5.0f, -3.0f, z))) << revs;
    }
}

TEST_F(InCarTest, TheClusterSitsJustAheadOfTheSteeringWheelOnTheCar) {
    buildCar(2);
    startScene();
    engine::Object* model = carObject->findChild(scenes::carpart::Model);
    engine::Object* wheel = model->findChild(scenes::carpart::SteeringWheel);
    engine::Object* cluster = model->findChild("Instrument Cluster");
    ASSERT_NE(cluster, nullptr);
    const engine::Vec3 w = wheel->transform().localPosition, c = cluster->transform().localPosition;
    EXPECT_GT(c.z, w.z) << "ahead of the wheel";
    EXPECT_LT(c.z - w.z, 0.2f);
    EXPECT_GT(c.y, w.y) << "seen over the wheel's hub";
    EXPECT_NEAR(c.x, w.x, 1e-5f) << "behind the wheel, not mid-dash";
    for (const char* n : {"Rev Needle", "Speed Needle"}) EXPECT_NE(model->findChild(n), nullptr) << n;

    // A car without a model gets no cluster and says why.
    engine::log::Capture log;
    engine::Object& bare = scene().createObject("Bare");
    EXPECT_EQ(scenes::addInstrumentCluster(bare, 0), nullptr);
    EXPECT_TRUE(log.contains("Bare", "dashboard"));
}

TEST_F(DashboardTest, InteriorViewHidesTheClusterWithinOneFrameAndBringsItBack) {
    store().setFloat(keys::fuelCar(0), 5.0f);
    startDashboard(0);
    engine::Object& cluster = *dash.cluster;
    ASSERT_TRUE(cluster.activeInHierarchy());

    store().setInt(keys::tachInside, 1);
    frame();
    EXPECT_FALSE(cluster.activeInHierarchy());
    // The fuel model keeps running while the cluster is hidden.
    const float fuel = speedo().FuelQ;
    frame();
    EXPECT_LT(speedo().FuelQ, fuel);

    store().setInt(keys::tachInside, 0);
    frame();
    EXPECT_TRUE(cluster.activeInHierarchy());

    // Paused in the interior view: leaving the view does not bring the cluster back yet.
    store().setInt(keys::tachInside, 1);
    frame();
    engine::Time::setScale(0.0f);
    store().setInt(keys::tachInside, 0);
    frame();
    EXPECT_FALSE(cluster.activeInHierarchy());
    engine::Time::setScale(1.0f);
    frame();
    EXPECT_TRUE(cluster.activeInHierarchy());
}

TEST_F(DashboardTest, ScreenshotModeHidesTheInterfaceOnlyFromThePausedGame) {
    engine::Time::setScale(0.0f);
    engine::Audio::setVolume(0.0f);
    startDashboard(0);
    EXPECT_EQ(engine::Time::scale(), 1.0f) << "scene start restores the clock";
    EXPECT_EQ(engine::Audio::volume(), 1.0f);

    dashboard::CarUIControls& ui = *dash.uiControls;
    ui.allUI.emplace_back(hud.canvas->object());
    ui.closeUI();
    EXPECT_TRUE(dash.cluster->activeSelf()) << "closeUI while the game runs does nothing";
    EXPECT_TRUE(hud.canvas->object().activeSelf());

    engine::Time::setScale(0.0f);
    ui.closeUI();
    frame();
    EXPECT_FALSE(dash.cluster->activeSelf());
    EXPECT_FALSE(hud.canvas->object().activeSelf());
    ui.openUI();
    EXPECT_TRUE(dash.cluster->activeSelf());
    EXPECT_TRUE(hud.canvas->object().activeSelf());
}

}  // namespace
}  // namespace dashtest

namespace dashtest {
namespace {

// The whole drive scene as the game assembles it: the camera switcher's driver's-seat
// view must reach the dashboard through the store.
TEST_F(DashboardTest, TheDriversSeatViewOfTheDriveSceneHidesTheCluster) {
    testbeds::buildDriveTestbed(*building_);
    startScene();
    auto* ui = scene().findComponent<dashboard::CarUIControls>();
    auto* speedometer = scene().findComponent<dashboard::Speedometer>();
    auto* switcher = scene().findComponent<camera::SimpleActivatorMenu>();
    ASSERT_TRUE(ui && speedometer && switcher);
    ASSERT_FALSE(ui->fullSpeedo.empty());
    EXPECT_TRUE(speedometer->gps[0] && speedometer->gps[1]) << "GPS map and rear view wired to the screen";
    EXPECT_EQ(store().getInt(keys::Fuel), 1) << "the dashboard reported the tank";
    engine::Object& cluster = *ui->fullSpeedo[0];
    EXPECT_TRUE(cluster.activeInHierarchy());

    for (size_t i = 0; i < switcher->objects.size() && store().getInt(keys::tachInside) == 0; ++i) switcher->NextCamera();
    ASSERT_EQ(store().getInt(keys::tachInside), 1);
    frame();
    EXPECT_FALSE(cluster.activeInHierarchy());
    switcher->NextCamera();
    frame();
    EXPECT_TRUE(cluster.activeInHierarchy());
}

}  // namespace
}  // namespace dashtest
