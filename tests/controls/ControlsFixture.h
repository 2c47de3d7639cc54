#pragma once
// A headless driving HUD for the controls tests: the real key store on a temporary folder,
// the engine with its input module (keys, touches and tilt are injected as a player would
// make them), and the controls canvas built by the game's own HUD builder. Widgets are
// pressed through the canvas pointer entry or through injected touches at their centres.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "scenes/hud/ControlsHud.h"
#include "scenes/models/CarModelBuilder.h"
#include "state/Keys.h"
#include "support/TestStore.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarData.h"
#include "vehicle/CarUserControl.h"

namespace controlstest {

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() : ControlsTest(engine::InputModule::Options{}) {}
    // With a replay file in the options the run takes its input from that file.
    explicit ControlsTest(const engine::InputModule::Options& inputOptions) : input(inputOptions) {
        eng.addModule(&input);
        eng.addModule(&audio);
    }

    engine::Prefs& store() { return engine::prefs(); }
    engine::Scene& scene() { return scene_ ? *scene_ : *building_; }

    // Builds the HUD into the scene being assembled (settings keys must be written first).
    scenes::hud::ControlsHud& buildHud() {
        hud = scenes::hud::buildControlsHud(*building_);
        return hud;
    }
    // Flat ground (a square of `groundSize` metres) and the catalogue's first car with its
    // stored torque, model and input bridge, as a player drives it.
    struct PlayerCar {
        engine::Object& car;
        scenes::CarModel& model;
    };
    PlayerCar buildPlayerCar(float groundSize, engine::Vec3 position = {}, float yawDegrees = 0.0f) {
        building_->system<engine::PhysicsWorld>();
        engine::Object& ground = building_->createObject("Ground");
        ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
        ground.addComponent<engine::BoxCollider>().size = {groundSize, 1.0f, groundSize};

        static const std::optional<vehicle::CarCatalogue> catalogue =
            vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath());
        const vehicle::CarSpec carSpec = catalogue ? catalogue->cars[0] : vehicle::CarSpec{};
        store().setFloat(keys::carHp(0), carSpec.fullTorqueOverAllWheels);
        vehicle::CarBuildOptions options;
        options.player = true;
        options.position = position;
        options.rotation = engine::math::fromEuler({0.0f, yawDegrees, 0.0f});
        engine::Object& car = vehicle::buildCar(*building_, carSpec, 0, options);
        scenes::CarModel& model = scenes::CarModelBuilder(carSpec, 0).build(car);
        car.addComponent<vehicle::CarUserControl>();
        return {car, model};
    }

    // Installs the scene (awake, onEnable) and runs its first frame (start).
    void startScene() {
        scene_ = building_.get();
        eng.scenes().setActive(std::move(building_));
        frame();
    }

    void frame(float dt = 1.0f / 60.0f) { eng.frame(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Window pixels of a widget's centre after a fresh layout.
    engine::Vec2 centreOf(const engine::Component& widget) {
        scene().system<engine::ui::UiSystem>().layout();
        return engine::ui::rectOf(widget.object()).screenRect().center();
    }
    // A point of a vertical slider at travel t (0 bottom .. 1 top).
    engine::Vec2 sliderPoint(const engine::ui::Slider& s, float t) {
        scene().system<engine::ui::UiSystem>().layout();
        engine::ui::Rect r = engine::ui::rectOf(s.object()).screenRect();
        return {r.x + r.w * 0.5f, r.y + r.h * (1.0f - t)};
    }

    // Pointer events straight into the canvas (the mouse is finger 0).
    void down(const engine::Component& widget, int finger = 0) { pointer(finger, engine::TouchPhase::Began, centreOf(widget)); }
    void up(const engine::Component& widget, int finger = 0) { pointer(finger, engine::TouchPhase::Ended, centreOf(widget)); }
    void click(const engine::Component& widget) {
        down(widget);
        up(widget);
    }
    void pointer(int finger, engine::TouchPhase phase, engine::Vec2 at) { hud.canvas->handlePointer(finger, phase, at); }

    // A key press or release, seen by the game on the next frame.
    static void key(engine::Key k, bool isDown) { engine::InputModule::injectKey(k, isDown); }

    test_support::TestStore testStore{"controls"};
    // The modules outlive the engine, whose shutdown still calls them. The audio module
    // mixes headless, so clips end and voices free as they do in the game.
    engine::InputModule input{engine::InputModule::Options{}};
    engine::AudioModule audio{engine::AudioModule::Options{}};
    engine::Engine eng;
    std::unique_ptr<engine::Scene> building_ = std::make_unique<engine::Scene>("controls");
    engine::Scene* scene_ = nullptr;
    scenes::hud::ControlsHud hud;
};

}  // namespace controlstest
