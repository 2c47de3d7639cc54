// A whole driving scene: flat ground, a catalogue car with its model, the controls HUD and
// the input bridge, driven from the keyboard as a player would on a desktop.
#include <cmath>
#include <optional>

#include "controls/ControlsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarController.h"
#include "vehicle/CarData.h"
#include "vehicle/CarUserControl.h"

namespace controlstest {
namespace {

using engine::Key;

// Drives a complete car scene from injected input and checks both the values handed on and what
// the car then does. SetUp writes the control settings, builds car and HUD, and keeps raw pointers
// into the scene; they stay valid because installing the scene passes on ownership without
// relocating it. Tests inject keys or press HUD widgets, let frames carry the input through the
// bridge to the controller and the physics body, then read the key store, the components and the
// model's light parts. Settings must be written before the HUD is built, and an injected key is
// seen only once a frame has run.
class DriveSceneTest : public ControlsTest {
protected:
    void SetUp() override {
        store().setInt(keys::Steering, 1);
        store().setInt(keys::LR, 0);
        store().setInt(keys::Pedals, 0);
        store().setFloat(keys::steeringSensitivity, 50.0f);

        const PlayerCar built = buildPlayerCar(400.0f);
        car = &built.car;
        model = &built.model;
        bridge = car->getComponent<vehicle::CarUserControl>();
        controller = car->getComponent<vehicle::CarController>();
        body = car->getComponent<engine::RigidBody>();

        buildHud();
        startScene();
        store().setInt(keys::Fuel, 1);  // the dashboard's word that the tank is not empty
        eng.runFor(1.0);                // settle on the suspension
    }

    // Holds a key for `seconds` of game time, then lets go.
    void hold(Key k, double seconds) {
        key(k, true);
        eng.runFor(seconds);
        key(k, false);
        frame();
    }
    // Press and release get a frame each, so the game sees both states and a second tap of the
    // same key counts as a new press.
    void tap(Key k) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }
    // Projects the velocity on the car's own forward axis: negative means rolling backwards, and
    // sideways sliding adds nothing.
    float forwardSpeed() const { return glm::dot(body->velocity(), car->transform().forward()); }
    // A part the model lacks counts as not shown, which keeps the check from dereferencing an
    // empty reference.
    bool shown(const engine::Ref<engine::Object>& part) const { return part && part->activeSelf(); }
    // Brakes with S until the car stands.
    void brakeToStop() {
        key(Key::S, true);
        // The wait is capped at 1200 frames, 20 seconds of game time, so a car that never stops
        // fails the next check instead of hanging the test.
        for (int i = 0; i < 60 * 20 && store().getFloat(keys::CarSpeed) > 0.0f; ++i) frame();
        EXPECT_EQ(store().getFloat(keys::CarSpeed), 0.0f) << "S brakes the car to a stop";
        // S is still held here, so the lights are checked while the car stands with the brake on.
        EXPECT_TRUE(shown(model->brakeLights)) << "brake lights while braking";
        key(Key::S, false);
        frame();
        frame(0.02f);
        EXPECT_FALSE(shown(model->brakeLights));
    }

    engine::Object* car = nullptr;
    scenes::CarModel* model = nullptr;
    vehicle::CarUserControl* bridge = nullptr;
    vehicle::CarController* controller = nullptr;
    engine::RigidBody* body = nullptr;
};

TEST_F(DriveSceneTest, KeyboardDrivesForwardBrakesReversesAndTogglesSport) {
    EXPECT_TRUE(bridge->m_Car);
    EXPECT_TRUE(bridge->Lights) << "light groups found on the model";
    EXPECT_TRUE(bridge->HasSteeringWheel);
    EXPECT_EQ(store().getInt(keys::Drive), 1);

    // Position and heading are taken before any input. The dot products below then measure travel
    // along the original direction, positive for forward and negative for reverse.
    const engine::Vec3 start = car->transform().position();
    const engine::Vec3 ahead = car->transform().forward();
    key(Key::W, true);
    eng.runFor(5.0);
    EXPECT_FLOAT_EQ(bridge->GasInput, 0.62f);
    EXPECT_FLOAT_EQ(controller->AccelInput(), 0.62f) << "the one Move call got the throttle";
    EXPECT_GT(store().getFloat(keys::CarSpeed), 5.0f);
    EXPECT_GT(glm::dot(car->transform().position() - start, ahead), 10.0f) << "moved forward";
    key(Key::W, false);
    frame();

    brakeToStop();

    tap(Key::R);
    EXPECT_EQ(store().getInt(keys::Drive), 0);
    EXPECT_EQ(store().getInt(keys::ReverseL), 1);
    frame(0.02f);
    EXPECT_TRUE(shown(model->reverseLights));
    const engine::Vec3 stopped = car->transform().position();
    // The throttle key is the same in both directions; the Drive key in the store, 0 after R,
    // decides which way it pushes.
    hold(Key::W, 3.0);
    EXPECT_LT(forwardSpeed(), -1.0f) << "R then W reverses";
    EXPECT_LT(glm::dot(car->transform().position() - stopped, ahead), -2.0f);
    brakeToStop();

    tap(Key::F);
    EXPECT_EQ(store().getInt(keys::Drive), 1);
    frame(0.02f);
    EXPECT_FALSE(shown(model->reverseLights));

    tap(Key::G);
    EXPECT_EQ(store().getInt(keys::Sport), 1);
    key(Key::W, true);
    eng.runFor(0.5);
    EXPECT_FLOAT_EQ(bridge->GasInput, 1.0f) << "sport opens the throttle fully";
    key(Key::W, false);
    frame();
    // G is a toggle, so the second tap has to bring Sport back to 0.
    tap(Key::G);
    EXPECT_EQ(store().getInt(keys::Sport), 0);
}

TEST_F(DriveSceneTest, ArrowSteeringTurnsTheCarAndItsSteeringWheel) {
    engine::Object* wheelModel = bridge->SteeringWheel.get();
    ASSERT_NE(wheelModel, nullptr);
    // The rest pose is copied before driving, as the wheel model's world rotation also changes
    // when the car itself turns.
    const engine::Quat wheelAtRest = wheelModel->transform().rotation();
    const float headingBefore = car->transform().eulerAngles().y;

    key(Key::W, true);
    eng.runFor(3.0);
    // Arrow steering is chosen in SetUp, so the on-screen arrow is pressed by pointer while W
    // stays held as a key.
    down(*hud.rightArrow[0]);
    eng.runFor(2.0);
    EXPECT_GT(bridge->h, 0.95f);
    EXPECT_GT(controller->CurrentSteerAngle(), 0.0f);
    float turned = car->transform().eulerAngles().y - headingBefore;
    // A right turn across north would come out negative: from 350 to 20 degrees gives -330, and
    // adding 360 makes it 30. A small left turn of 5 degrees becomes 355 and fails the upper bound
    // of 180.
    if (turned < 0.0f) turned += 360.0f;
    EXPECT_GT(turned, 10.0f);
    EXPECT_LT(turned, 180.0f) << "turned right";
    // Full lock turns the wheel model 200 degrees about its column.
    const float wheelTurn = engine::math::angle(wheelAtRest * engine::math::up(),
                                                wheelModel->transform().rotation() * engine::math::up());
    // The angle between two directions never exceeds 180 degrees, so a turn of 200 reads as 160 at
    // most, and less if the up vector is not square to the column. Hence a limit of 100.
    EXPECT_GT(wheelTurn, 100.0f);
    up(*hud.rightArrow[0]);
    key(Key::W, false);
    // Half a second of frames lets the steering return to centre; the check wants exactly zero,
    // not a small remainder.
    frames(30);
    EXPECT_EQ(bridge->h, 0.0f);
}

TEST_F(DriveSceneTest, LightSwitchesReachTheCarsLightGroups) {
    EXPECT_FALSE(shown(model->drl));
    // The checks read the model's light parts instead of the store, so they cover the whole way
    // from button to car.
    click(*hud.lights);
    frame(0.02f);
    EXPECT_TRUE(shown(model->drl));
    EXPECT_FALSE(shown(model->lowBeam));
    // The same button steps on to low beam, which replaces the daytime lights instead of adding to
    // them.
    click(*hud.lights);
    frame(0.02f);
    EXPECT_FALSE(shown(model->drl));
    EXPECT_TRUE(shown(model->lowBeam));
    down(*hud.highBeam);
    frame(0.02f);
    EXPECT_TRUE(shown(model->highBeam));
    up(*hud.highBeam);
    frame(0.02f);
    EXPECT_FALSE(shown(model->highBeam));
}

}  // namespace
}  // namespace controlstest
