#include "testbeds/DriveClockTestbeds.h"

#include <memory>
#include <string>

#include "dashboard/GPS.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UiFactory.h"
#include "state/Keys.h"
#include "testbeds/DriveTestbed.h"
#include "vehicle/MiscControls.h"

namespace testbeds {

namespace {

// Shows the GPS map in a corner, where the dashboard's small screen will show it.
class GpsPreview : public engine::Component {
public:
    engine::Ref<engine::ui::Image> view;
    void lateUpdate() override {
        engine::ui::Image* image = view.get();
        if (!image) return;
        if (!gps_) gps_ = scene().findComponent<dashboard::GPS>();
        if (dashboard::GPS* g = gps_.get())
            if (auto tex = g->texture()) image->renderTexture = tex->textureId();
    }

private:
    engine::Ref<dashboard::GPS> gps_;
};

// Turns the headlight switch to low beam once the controls have reset the light keys, as
// two taps on the switch would.
class LowBeamOnStart : public engine::Component {
public:
    void start() override {
        invoke(
            [this] {
                if (auto* misc = scene().findComponent<vehicle::MiscControls>())
                    for (int tap = 0; tap < 4 && engine::prefs().getInt(keys::LowBeam) == 0; ++tap) misc->Lights();
            },
            0.3f);
    }
};

void addPreview(engine::Scene& scene) {
    auto& canvas = engine::ui::createCanvas(scene, "GPS Preview", 5);
    engine::ui::createImage(canvas.object(), "GPS Frame", {{1.0f, 0.0f}, {-14.0f, 96.0f}, {244.0f, 184.0f}},
                            engine::ui::rgba8(15, 15, 15));
    auto& view = engine::ui::createImage(canvas.object(), "GPS View", {{1.0f, 0.0f}, {-16.0f, 98.0f}, {240.0f, 180.0f}});
    canvas.object().addComponent<GpsPreview>().view = view;
}

engine::Testbed::Builder atHour(float hour, bool lowBeam) {
    return [hour, lowBeam](engine::Scene& scene) {
        // The clock resumes from the store, so the stored hour is where this drive starts.
        engine::prefs().setFloat(keys::TimeOfDay, hour);
        engine::prefs().setFloat(keys::MinutesOfDay, 0.0f);
        buildDriveTestbed(scene);
        addPreview(scene);
        if (lowBeam) scene.createObject("Low Beam On").addComponent<LowBeamOnStart>();
    };
}

}  // namespace

void registerDriveClockTestbeds() {
    engine::Testbed::add("drive-dawn", atHour(6.4f, false));
    engine::Testbed::add("drive-noon", atHour(12.0f, false));
    engine::Testbed::add("drive-dusk", atHour(18.0f, true));
    engine::Testbed::add("drive-night", atHour(22.0f, true));
}

}  // namespace testbeds
