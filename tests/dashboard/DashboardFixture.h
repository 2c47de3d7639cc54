#pragma once
// The driving HUD of the controls tests plus the game's own dashboard builder: the real
// store, the real pedal panel and the real instrument cluster, stepped headless. Tests
// write the car's telemetry keys as the physics controller would and read what the
// dashboard shows and stores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ControlsFixture.h"
#include "dashboard/CarUIControls.h"
#include "dashboard/Speedometer.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "scenes/hud/DashboardHud.h"

namespace dashtest {

// The turn of a widget or needle about its face axis, degrees in (-180, 180].
inline float faceAngle(const engine::Object& o) {
    const engine::Quat q = o.transform().localRotation;
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

class DashboardTest : public controlstest::ControlsTest {
protected:
    ~DashboardTest() override { engine::Time::setScale(1.0f); }

    // Builds the controls and the dashboard for car `car` in the given units, starts the
    // scene and runs its first frame.
    void startDashboard(int car = 0, int metrics = 0) {
        store().setInt(keys::Car, car);
        store().setInt(keys::Metrics, metrics);
        buildHud();
        dash = scenes::hud::buildDashboardHud(*building_);
        startScene();
    }
    dashboard::Speedometer& speedo() { return *dash.speedometer; }

    // Runs frames of 1/60 s for `seconds` of real time.
    void run(float seconds) { frames(int(std::lround(seconds * 60.0f))); }

    // The texts of the shown scale labels of a dial, in the order they were made.
    std::vector<std::string> labels(const engine::Object& templ, const char* textChild) const {
        std::vector<std::string> out;
        for (const auto& c : templ.parent()->children())
            if (c.get() != &templ && c->name == templ.name && c->activeSelf())
                out.push_back(c->findChild(textChild)->getComponent<engine::ui::Text>()->text);
        return out;
    }
    static const std::string& text(const engine::Ref<engine::ui::Text>& t) { return t->text; }

    scenes::hud::DashboardHud dash;
};

}  // namespace dashtest
