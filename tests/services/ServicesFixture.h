#pragma once
// A scene with the desktop's service providers plugged in (short delays so tests stay
// quick) and the overlay they draw, stepped headless with the real store; widgets are
// pressed through the canvas by name, as a finger would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "menus/MenuFixture.h"
#include "scenes/ServicePanels.h"
#include "services/LocalServices.h"

namespace servicestest {

inline services::LocalServices::Options quickOptions() {
    services::LocalServices::Options o;
    o.ads.readyDelay = 0.5;
    o.storeDelay = 0.1;
    return o;
}

class ServicesTest : public menustest::MenuTest {
protected:
    // Plugs in the providers, then builds the scene with `build` plus the overlay.
    void begin(const std::function<void(engine::Scene&)>& build, services::LocalServices::Options o = quickOptions()) {
        services_ = std::make_unique<services::LocalServices>(o);
        services_->attach(eng);
        start([&](engine::Scene& s) {
            build(s);
            scenes::buildServiceOverlay(s);
        });
    }
    void TearDown() override {
        engine::Time::setScale(1.0f);
        eng.shutdown();
        services_.reset();
    }
    services::LocalServices& svc() { return *services_; }
    // Real seconds pass with frames, as in the game (game time may be frozen).
    void wait(double seconds) { eng.runFrames(uint64_t(seconds * 60.0 + 0.5)); }
    // Taps an object that may share its name with others (a pack's "Buy").
    void tapObject(engine::Object& o, double settle = 0.0) {
        scene().system<engine::ui::UiSystem>().layout();
        const engine::Vec2 at = engine::ui::rectOf(o).screenRect().center();
        auto* canvas = scene().findComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        canvas->handlePointer(0, engine::TouchPhase::Began, at);
        canvas->handlePointer(0, engine::TouchPhase::Ended, at);
        wait(settle);
    }
    bool visible(const std::string& name) {
        engine::Object* o = scene().find(name);
        return o && o->activeInHierarchy();
    }

    std::unique_ptr<services::LocalServices> services_;
};

}  // namespace servicestest
