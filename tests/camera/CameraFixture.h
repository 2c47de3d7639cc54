#pragma once
// A headless driving scene with the game's camera rig: the controls fixture's store, input
// and HUD, plus flat ground, a catalogue car with its model and input bridge, the three
// views, the switcher (with a label naming the active view) and the rear-view camera.

#include "camera/BackupCamera.h"
#include "camera/CameraRig.h"
#include "camera/CarCam.h"
#include "camera/PointerOverUi.h"
#include "camera/SimpleActivatorMenu.h"
#include "controls/ControlsFixture.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace cameratest {

class CameraTest : public controlstest::ControlsTest {
protected:
    // A spot of the screen that no widget of the controls HUD covers.
    static constexpr engine::Vec2 FreeSpot{640.0f, 250.0f};

    void SetUp() override {
        store().setInt(keys::Steering, 1);
        store().setInt(keys::LR, 0);
        store().setInt(keys::Pedals, 0);

        car = &buildPlayerCar(600.0f, {0.0f, 0.3f, 0.0f}, carYaw()).car;
        body = car->getComponent<engine::RigidBody>();
        beforeRig(*car);

        buildHud();
        label = &engine::ui::createText(hud.canvas->object(), "Camera Name", {engine::Vec2(0.5f, 0.0f), engine::Vec2(0, 40), engine::Vec2(120, 40)}, "");
        camera::CameraRigOptions rigOptions;
        rigOptions.switchLabel = label;
        rig = camera::buildCameraRig(*building_, *car, rigOptions);

        startScene();
        store().setInt(keys::Fuel, 1);  // the dashboard's word that the tank is not empty
        eng.runFor(1.0);                // settle on the suspension
    }

    // Heading the car starts with, degrees.
    virtual float carYaw() const { return 0.0f; }
    // Extra components on the car, added before the rig (so they step first).
    virtual void beforeRig(engine::Object&) {}

    camera::CarCam& chase() { return *rig.rigs[0]; }
    engine::Object& chaseRig() { return chase().object(); }
    camera::SimpleActivatorMenu& switcher() { return *rig.switcher; }
    engine::Camera& viewCamera(size_t i) { return *rig.rigs[i]->object().getComponentInChildren<engine::Camera>(true); }

    bool riding(const camera::CarCam& r) const { return r.object().parent() == car; }
    // Heading of an object relative to the car's, degrees -180..180.
    float yawFromCar(const engine::Object& o) const {
        return engine::math::deltaAngle(car->transform().eulerAngles().y, o.transform().eulerAngles().y);
    }

    // A touch event, seen by the game on the next frame.
    void touch(engine::TouchPhase phase, engine::Vec2 at, int finger = 0) {
        engine::InputModule::injectTouch(finger, phase, at);
        frame();
    }
    // A quick tap on the free screen.
    void tap() {
        touch(engine::TouchPhase::Began, FreeSpot);
        touch(engine::TouchPhase::Ended, FreeSpot);
    }
    // A finger goes down at `from`, travels `by` in `moves` even reports, then lifts there.
    // (A finger that reports the same spot again is stationary, not moving.)
    void drag(engine::Vec2 from, engine::Vec2 by, int moves, int finger = 0) {
        touch(engine::TouchPhase::Began, from, finger);
        dragMoves(from, by, moves, finger);
        touch(engine::TouchPhase::Ended, from + by, finger);
    }
    void dragMoves(engine::Vec2 from, engine::Vec2 by, int moves, int finger = 0) {
        for (int i = 1; i <= moves; ++i) touch(engine::TouchPhase::Moved, from + by * (float(i) / float(moves)), finger);
    }
    // Yaw a drag of `moves` even steps over `dx` pixels gives the chase orbit: each report
    // turns by (distance from the start) x frame time x rotSpeed x dir.
    static float orbitYaw(float dx, int moves) {
        float sum = 0.0f;
        for (int i = 1; i <= moves; ++i) sum += dx * float(i) / float(moves);
        return -sum * (1.0f / 60.0f) * 0.1f;
    }
    void pressKey(engine::Key k) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }
    // Holds a key for `seconds` of game time, then lets go.
    void hold(engine::Key k, double seconds) {
        key(k, true);
        eng.runFor(seconds);
        key(k, false);
        frame();
    }

    engine::Object* car = nullptr;
    engine::RigidBody* body = nullptr;
    engine::ui::Text* label = nullptr;
    camera::CameraRig rig;
};

}  // namespace cameratest
