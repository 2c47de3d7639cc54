#pragma once
// The touch-layout editor: the driving HUD over the map's frozen first frame, with a handle
// on each control the current layout shows. Drag a handle to move its control, pinch with
// two fingers or press - / + to size the selected one, set one opacity for all, then SAVE
// (stored per pedal layout, used on every map), RESET (back to the built layout) or EXIT
// (back to the menu). A control never leaves the screen or lands on another one: a move or
// a size that would do so stops where the control still fits.
#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "scenes/hud/TouchLayout.h"

namespace engine {
class Scene;
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace scenes::hud {

struct ControlsHud;

class TouchLayoutEditor : public engine::Component {
public:
    static constexpr float ScaleStep = 1.1f;
    engine::Ref<TouchLayout> layout;
    std::array<engine::Ref<engine::ui::Image>, TouchLayout::ControlCount> handles;
    engine::Ref<engine::Object> toolbar;  // touches here are the toolbar's, not a drag
    engine::Ref<engine::ui::Slider> opacity;
    engine::Ref<engine::ui::Text> status;
    int menuScene = 1;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    void select(int control);
    int selected() const { return selected_; }
    void grow();
    void shrink();
    void setOpacity(float alpha);
    void Save();
    void Reset();
    void Exit();
    // The control's placement now (centre fraction of the screen and size factor).
    TouchLayout::Placement placementOf(int control) const;

private:
    void handleTouches();
    bool tryPlace(int control, const TouchLayout::Placement& p);
    bool fits(int control) const;
    int controlAt(engine::Vec2 screen) const;
    void showStatus(const char* text);

    std::array<TouchLayout::Placement, TouchLayout::ControlCount> placed_{};
    std::array<bool, TouchLayout::ControlCount> moved_{};
    int selected_ = -1;
    int dragFinger_ = -1;
    engine::Vec2 grabAt_{0.0f}, grabCentre_{0.0f};
    std::optional<float> pinchStart_;
    float pinchScale_ = 1.0f;
    bool exiting_ = false;
};

// The editor's canvas over `hud` in a map scene opened for editing: it freezes the frame.
TouchLayoutEditor& buildTouchLayoutEditor(engine::Scene& scene, const ControlsHud& hud);

}  // namespace scenes::hud
