#pragma once
// The menu scene run headless: the real key store on a temporary folder, the engine with
// its input and headless audio modules, and helpers that press widgets through the canvas
// by their object names, as a player's finger would.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/TestStore.h"

namespace menustest {

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        eng.addModule(&input);
        eng.addModule(&audio);
    }

    engine::Scene& scene() { return *eng.scenes().active(); }

    // Installs a scene built by `build` and runs its first frame.
    template <class Build>
    void start(Build&& build, int buildIndex = 1) {
        auto s = std::make_unique<engine::Scene>("menu", buildIndex);
        build(*s);
        eng.scenes().setActive(std::move(s));
        eng.frame(1.0f / 60.0f);
    }

    engine::Object& object(const std::string& name) {
        engine::Object* o = scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    engine::ui::PanelAnimator& panel(const std::string& name) {
        auto* p = object(name).getComponent<engine::ui::PanelAnimator>();
        if (!p) throw std::runtime_error("no panel " + name);
        return *p;
    }

    // Taps the centre of a widget through the canvas, then lets the panels finish moving.
    void tap(const std::string& name, double settleSeconds = 0.5) {
        engine::Object& o = object(name);
        scene().system<engine::ui::UiSystem>().layout();
        engine::Vec2 at = engine::ui::rectOf(o).screenRect().center();
        auto* canvas = scene().findComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        canvas->handlePointer(0, engine::TouchPhase::Began, at);
        canvas->handlePointer(0, engine::TouchPhase::Ended, at);
        eng.runFor(settleSeconds);
    }

    test_support::TestStore store{"menus"};
    engine::InputModule input{engine::InputModule::Options{}};
    engine::AudioModule audio{engine::AudioModule::Options{}};
    engine::Engine eng;
};

}  // namespace menustest
