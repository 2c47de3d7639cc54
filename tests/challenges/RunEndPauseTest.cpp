// MOUNTAIN CITY as the game assembles it, run under each timed challenge to its end panel;
// then the pause menu is opened and closed on top of the panel (II twice, or Escape twice)
// and W is held: the game must stay frozen behind the result, the car where it stood.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "challenges/ConsumptionChallenge.h"
#include "challenges/DistanceChallenge.h"
#include "challenges/ParkingChallenge.h"
#include "challenges/RaceCheckpoints.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/MapScene.h"
#include "state/Keys.h"
#include "support/HeadlessGame.h"

namespace {

// Each case picks a run, the challenge code stored for it and a way to toggle the pause menu. The
// fixture builds the map under that code, and finish brings the run to its end panel, recognised
// by the time scale dropping to 0. The test then opens and closes the pause menu on top and holds
// W for two seconds. Game clock, volume, car and panel must all stay as the end of the run left
// them, because closing the menu is the step that could set the game going again.
enum class Activity { Race, LowFuel, Distance, Parking };
enum class Toggle { PauseButton, Escape };

// The run and the code have to match: the code decides what the map is built for, the run which
// component finish looks up.
struct EndCase {
    Activity run;
    int code;
    Toggle toggle;
    const char* name;
};

class RunEndPause : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override {
        // TearDown runs after a skip as well, which is why it touches only global state and
        // neither scene nor car.
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        // Stored before the map is built, so that it comes up with this challenge.
        game.store->setInt(keys::ChallengeType, GetParam().code);
        auto s = std::make_unique<engine::Scene>("MOUNTAIN CITY", 2);
        ASSERT_TRUE(scenes::buildMapScene(*s, 2, scenes::mountainCityPath()));
        scene = &game.eng.scenes().setActive(std::move(s));
        game.eng.runFrames(3);
        car = scene->findWithTag("Player");
        ASSERT_NE(car, nullptr);
        pause = scene->findComponent<menus::PauseMenuREAL>();
        ASSERT_NE(pause, nullptr);
    }
    void TearDown() override {
        // Injected keys, time scale and volume outlive the fixture; left alone, the next case
        // would start frozen, silent or with the gas held.
        engine::InputModule::injectKey(engine::Key::W, false);
        engine::Time::setScale(1.0f);
        engine::Audio::setVolume(1.0f);
    }

    void runUntil(const std::function<bool()>& done, double maxSeconds) {
        // The limit counts frames of a sixtieth, not game time, so the loop still ends when the
        // game is frozen. The condition is asked before each frame: once it holds, no further
        // frame runs. Five seconds are about 300 frames.
        for (double t = 0; t < maxSeconds && !done(); t += 1.0 / 60.0) game.eng.frame(1.0f / 60.0f);
    }
    void key(engine::Key k) {
        // Down and up get a frame each, so the game sees one complete press and toggles once.
        engine::InputModule::injectKey(k, true);
        game.eng.runFrames(1);
        engine::InputModule::injectKey(k, false);
        game.eng.runFrames(1);
    }
    // A finger on the II button, through the input module as a real touch arrives.
    void tapPauseButton() {
        engine::Object* b = scene->find("Pause");
        // A failed assertion leaves only this helper; the test itself stops at its next check of
        // isPause.
        ASSERT_NE(b, nullptr);
        // The touch is aimed at the button's rectangle, which needs a current layout.
        scene->system<engine::ui::UiSystem>().layout();
        const engine::Vec2 at = engine::ui::rectOf(*b).screenRect().center();
        engine::InputModule::injectTouch(0, engine::TouchPhase::Began, at);
        game.eng.runFrames(1);
        engine::InputModule::injectTouch(0, engine::TouchPhase::Ended, at);
        game.eng.runFrames(1);
    }
    void toggle(Toggle how) {
        if (how == Toggle::Escape) key(engine::Key::Escape);
        else tapPauseButton();
    }
    engine::Vec3 carAt() const { return car->transform().position(); }

    // Puts the car on the ground over `target`'s position so its trigger sees it.
    void placeCarOn(engine::Object& target) {
        engine::Vec3 at = target.transform().position();
        engine::RaycastHit hit;
        // The ray starts 30 above the target and reaches 30 below it. With the target at 2 and
        // ground at 1.5 the car goes to 2.0; if nothing is hit, it keeps the target's own height.
        if (scene->system<engine::PhysicsWorld>().raycast(at + engine::Vec3(0, 30, 0), {0, -1, 0}, 60.0f, hit))
            at.y = hit.point.y + 0.5f;
        auto* body = car->getComponent<engine::RigidBody>();
        body->setPosition(at);
        // Speed left over from the last placement would carry the car away from the zone while the
        // frames below run.
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        // Gives the trigger a few physics steps to see the car before it is moved on.
        game.eng.runFrames(6);
    }

    // Drives the run to its end panel (shortened where a run lasts minutes) and returns it.
    engine::ui::PanelAnimator* finish(Activity run) {
        switch (run) {
            case Activity::LowFuel: {
                auto* c = scene->findComponent<challenges::ConsumptionChallenge>();
                // A missing component gives null, which the test reports as a map without this
                // run.
                if (!c) return nullptr;
                // Cuts the run down to its last second, so it still ends by its own clock.
                c->timer = 1.0f;
                // If the freeze does not come in time the panel is returned all the same, and the
                // test's check of the time scale fails.
                runUntil([&] { return engine::Time::scale() == 0.0f; }, 5.0);
                return c->consAnim.get();
            }
            case Activity::Distance: {
                auto* c = scene->findComponent<challenges::DistanceChallenge>();
                if (!c) return nullptr;
                c->timer = 1.0f;
                runUntil([&] { return engine::Time::scale() == 0.0f; }, 5.0);
                return c->distAnim.get();
            }
            case Activity::Parking: {
                auto* c = scene->findComponent<challenges::ParkingChallenge>();
                if (!c) return nullptr;
                c->timer = 1.0f;
                runUntil([&] { return engine::Time::scale() == 0.0f; }, 5.0);
                return c->endAnim.get();
            }
            case Activity::Race: {
                auto* c = scene->findComponent<challenges::RaceCheckpointsManager>();
                if (!c) return nullptr;
                // Set before the start, so the single lap below is enough to finish the race.
                c->LapNr = 1;
                // The checkpoints are visited only once the race has started, so that the lap
                // counts.
                runUntil([&] { return c->startRace; }, 5.0);
                // One lap through the real checkpoint zones, in order.
                for (auto& cp : c->checkpoints)
                    if (cp) placeCarOn(*cp);
                runUntil([&] { return engine::Time::scale() == 0.0f; }, 5.0);
                return c->finalMenu.get();
            }
        }
        return nullptr;
    }

    test_support::HeadlessGame game{"runendpause"};
    engine::Scene* scene = nullptr;
    engine::Object* car = nullptr;
    menus::PauseMenuREAL* pause = nullptr;
};

TEST_P(RunEndPause, ResumingStaysFrozenBehindTheResult) {
    const EndCase c = GetParam();
    engine::ui::PanelAnimator* end = finish(c.run);
    ASSERT_NE(end, nullptr) << "the map has no " << c.name << " run";
    ASSERT_EQ(engine::Time::scale(), 0.0f) << "the run never ended";
    ASSERT_TRUE(end->isOn());
    // Silence is part of the ended state, and it is compared again after the resume.
    ASSERT_EQ(engine::Audio::volume(), 0.0f);

    // The first toggle opens the pause menu over the result, the second closes it; the flag is
    // checked after each, so a toggle that did nothing cannot pass as a resume.
    toggle(c.toggle);
    ASSERT_TRUE(pause->isPause);
    toggle(c.toggle);
    ASSERT_FALSE(pause->isPause);
    EXPECT_FALSE(pause->pauseMenu->isOn());

    const engine::Vec3 before = carAt();
    // Taken after the resume, so any change found later comes from the two seconds with W held.
    const double gameTime = engine::Time::time();
    engine::InputModule::injectKey(engine::Key::W, true);
    game.eng.runFor(2.0);
    engine::InputModule::injectKey(engine::Key::W, false);

    EXPECT_EQ(engine::Time::scale(), 0.0f) << "resume restarted the game behind the panel";
    EXPECT_EQ(engine::Audio::volume(), 0.0f);
    // At scale 0 the clock must not move at all, so the times are compared for exact equality.
    EXPECT_EQ(engine::Time::time(), gameTime);
    // The car gets a thousandth of a unit of slack, unlike the clock.
    EXPECT_LT(glm::length(carAt() - before), 1e-3f) << "the car drove behind the panel";
    EXPECT_TRUE(end->isOn());
}

// Each run is tried with both ways of toggling. Fuel and distance have two codes each, and these
// are split between the two ways, so all four codes get a turn.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunEndPause,
    ::testing::Values(EndCase{Activity::Parking, 7, Toggle::PauseButton, "parking"},
                      EndCase{Activity::Parking, 7, Toggle::Escape, "parking"},
                      EndCase{Activity::LowFuel, 3, Toggle::PauseButton, "fuel"},
                      EndCase{Activity::LowFuel, 4, Toggle::Escape, "fuel"},
                      EndCase{Activity::Distance, 5, Toggle::PauseButton, "distance"},
                      EndCase{Activity::Distance, 6, Toggle::Escape, "distance"},
                      EndCase{Activity::Race, 1, Toggle::PauseButton, "race"},
                      EndCase{Activity::Race, 1, Toggle::Escape, "race"}),
    [](const ::testing::TestParamInfo<EndCase>& i) {
        // Gives names such as "fuel4Escape". GoogleTest wants them unique, and parking and race
        // use one code twice, so the toggle has to be part of the name.
        return std::string(i.param.name) + std::to_string(i.param.code) +
               (i.param.toggle == Toggle::Escape ? "Escape" : "PauseButton");
    });

}  // namespace
