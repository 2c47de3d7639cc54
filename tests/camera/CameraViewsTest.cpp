// The camera switcher and the views: C cycling with its reset request and "tachInside",
// the driver's-seat view, and the touch orbit (which a drag starting on a widget leaves alone).
#include <string>
#include <vector>

#include "camera/CameraFixture.h"
#include "scenes/models/CarModelBuilder.h"

namespace cameratest {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

// Plays the camera rig through keys and touches and checks which view is shown, where its camera
// sits relative to the car and what the shared store says. The switcher and the rigs work together
// through that store: a switch sets CamRes, and the shown rig clears it when it goes back to its
// reset state. The orbit tests measure yaw relative to the car while the finger is down and
// compare it with the sum worked out by the fixture's orbitYaw. Input takes effect on a frame, so
// the order of events and frames matters.
std::vector<std::string> shownViews(const camera::CameraRig& r) {
    std::vector<std::string> out;
    for (const camera::CarCam* c : r.rigs)
        if (c->object().activeSelf()) out.push_back(c->object().name);
    return out;
}

TEST_F(CameraTest, CKeyCyclesTheViewsAndFlagsTheSeatView) {
    EXPECT_EQ(shownViews(rig), std::vector<std::string>{"1"});
    EXPECT_EQ(label->text, "1");
    struct Step {
        const char* shown;
        int tachInside;
    };
    for (const Step& s : {Step{"2", 1}, Step{"3", 0}, Step{"1", 0}, Step{"2", 1}}) {
        // Cleared first so that the 1 read below can come only from this switch. It is read right
        // after the key frame, because the shown rig soon sets it back to 0.
        store().setInt(keys::CamRes, 0);
        key(engine::Key::C, true);
        frame();
        EXPECT_EQ(store().getInt(keys::CamRes), 1) << "every switch asks for a reset";
        key(engine::Key::C, false);
        frame();
        EXPECT_EQ(shownViews(rig), std::vector<std::string>{s.shown});
        // Views are named from 1 while the switcher counts from 0, so view "2" is index 1.
        EXPECT_EQ(switcher().m_CurrentActiveObject, std::stoi(s.shown) - 1);
        EXPECT_EQ(label->text, s.shown);
        EXPECT_EQ(store().getInt(keys::tachInside), s.tachInside) << "after switching to " << s.shown;
        eng.runFor(0.1);
        EXPECT_EQ(store().getInt(keys::CamRes), 0) << "the shown rig served the request";
    }
}

TEST_F(CameraTest, SwitchingBackToAnOrbitedViewChasesAgain) {
    drag(FreeSpot, Vec2(-200.0f, 0.0f), 10);
    ASSERT_TRUE(riding(chase()));
    ASSERT_GT(chase().timeLeft, 20);
    // Three presses go round through "2" and "3" back to "1". Without the reset that comes with a
    // switch, the orbit's countdown would still be holding this view to the car.
    pressKey(engine::Key::C);
    pressKey(engine::Key::C);
    pressKey(engine::Key::C);
    eng.runFor(0.1);
    ASSERT_EQ(shownViews(rig), std::vector<std::string>{"1"});
    EXPECT_FALSE(riding(chase()));
    EXPECT_EQ(chase().timeLeft, 0);
}

TEST_F(CameraTest, SeatViewSitsBehindTheSteeringWheelLookingAhead) {
    pressKey(engine::Key::C);
    // Driving first shows that the seat view stays in place on a moving car, not just on a parked
    // one.
    hold(engine::Key::W, 3.0);
    const camera::CarCam& seat = *rig.rigs[1];
    ASSERT_EQ(seat.object().name, "2");
    EXPECT_TRUE(riding(seat));

    const engine::Camera& cam = viewCamera(1);
    EXPECT_GE(cam.nearClip, 0.05f);
    EXPECT_LE(cam.nearClip, 0.1f);
    EXPECT_EQ(engine::Camera::main(scene()), &cam) << "the seat camera is the one drawn";

    const engine::Object* wheel = car->findChild(std::string(scenes::carpart::Model) + "/" + scenes::carpart::SteeringWheel);
    ASSERT_NE(wheel, nullptr);
    // Both points are taken into the car's own space, so where it has driven and which way it
    // faces drop out of the comparison.
    const Vec3 w = car->transform().inverseTransformPoint(wheel->transform().position());
    const Vec3 eye = car->transform().inverseTransformPoint(cam.transform().position());
    EXPECT_NEAR(eye.x, w.x, 0.05f) << "in the driver's seat";
    EXPECT_GT(eye.y, w.y + 0.2f);
    EXPECT_LT(eye.y, w.y + 0.7f);
    EXPECT_LT(eye.z, w.z - 0.3f) << "behind the wheel";
    EXPECT_GT(eye.z, w.z - 1.0f);
    // A dot product of 0.98 allows about 11 degrees between the two directions.
    EXPECT_GT(glm::dot(cam.transform().forward(), car->transform().forward()), 0.98f);
}

struct DragCase {
    const char* name;
    bool onWidget;
};

class OrbitTest : public CameraTest, public ::testing::WithParamInterface<DragCase> {};

// A finger dragged 300 px to the left turns the view by the sum of its reports' distances
// from the start; a drag that began on a widget turns nothing.
TEST_P(OrbitTest, DragTurnsTheViewUnlessItStartsOnAWidget) {
    const Vec2 start = GetParam().onWidget ? centreOf(*hud.horn) : FreeSpot;
    // Confirms the premise of each case, so a moved widget fails here and not as a puzzling yaw.
    ASSERT_EQ(camera::pointerOverUi(scene(), start), GetParam().onWidget);
    eng.runFor(3.0);  // the chase rig has settled behind the standing car
    const float yawBefore = yawFromCar(chaseRig());
    const Vec3 eyeBefore = car->transform().inverseTransformPoint(viewCamera(0).transform().position());

    touch(TouchPhase::Began, start);
    dragMoves(start, Vec2(-300.0f, 0.0f), 20);
    const float yawAfter = yawFromCar(chaseRig());
    const Vec3 eyeAfter = car->transform().inverseTransformPoint(viewCamera(0).transform().position());
    touch(TouchPhase::Ended, start - Vec2(300.0f, 0.0f));

    if (GetParam().onWidget) {
        EXPECT_NEAR(yawAfter, yawBefore, 0.2f);
        EXPECT_EQ(store().getInt(keys::Touch), 0);
        EXPECT_EQ(store().getInt(keys::CamTouched), 0);
        EXPECT_FALSE(riding(chase()));
    } else {
        // The 20 reports lie 15, 30, up to 300 px from the start and add up to 3150; times 1/60 s
        // and 0.1 that makes 5.25, negative for a drag to the left.
        const float expected = orbitYaw(300.0f, 20);  // -5.25 degrees
        EXPECT_NEAR(yawAfter, expected, 0.05f);
        EXPECT_GT(glm::length(eyeAfter - eyeBefore), 0.4f) << "the view swings round the car";
        EXPECT_TRUE(riding(chase()));
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, OrbitTest,
                         ::testing::Values(DragCase{"FreeScreen", false}, DragCase{"Widget", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CameraTest, SecondFingerDoesNotTakeOverTheOrbit) {
    const float yawBefore = yawFromCar(chaseRig());
    touch(TouchPhase::Began, FreeSpot, 0);
    touch(TouchPhase::Began, FreeSpot + Vec2(0.0f, 100.0f), 1);
    // Had this finger driven the orbit, its 10 reports would add up to 1650 px and turn the view
    // by 2.75 degrees, well outside the tolerance of 0.2.
    dragMoves(FreeSpot + Vec2(0.0f, 100.0f), Vec2(300.0f, 0.0f), 10, 1);
    EXPECT_NEAR(yawFromCar(chaseRig()), yawBefore, 0.2f) << "only the orbit finger turns the view";
    touch(TouchPhase::Ended, FreeSpot + Vec2(300.0f, 100.0f), 1);
    EXPECT_EQ(store().getInt(keys::Touch), 1) << "the orbit finger is still down";
    touch(TouchPhase::Ended, FreeSpot, 0);
    EXPECT_EQ(store().getInt(keys::Touch), 0);
}

TEST_F(CameraTest, OrbitStartsFromBehindTheCar) {
    // Turn the car round first: the views' yaw follows it while nobody orbits.
    car->transform().setRotation(engine::math::fromEuler({0.0f, 120.0f, 0.0f}));
    // Turning the car does not turn its velocity, and the chase rig follows velocity once the car
    // is fast enough, so any leftover motion is removed before the rig settles.
    body->setVelocity(Vec3(0.0f));
    eng.runFor(2.0);
    touch(TouchPhase::Began, FreeSpot);
    dragMoves(FreeSpot, Vec2(-60.0f, 0.0f), 1);
    // One report of 60 px turns the view by only 0.1 degrees, so an orbit begun from the world's
    // heading would be off by about 120.
    EXPECT_NEAR(yawFromCar(chaseRig()), orbitYaw(60.0f, 1), 0.05f) << "turned from the car's heading, not the world's";
    touch(TouchPhase::Ended, FreeSpot);
}

}  // namespace
}  // namespace cameratest
