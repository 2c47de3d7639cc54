#pragma once
// Where the player put the driving HUD's controls: the layout editor stores a centre (as a
// fraction of the screen) and a size factor for each control per pedal layout, and one
// opacity for all; at scene start this puts every control of the current layout there. A
// control the player never moved stays where the HUD builder placed it.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
namespace ui {
class CanvasGroup;
}
}  // namespace engine

namespace scenes::hud {

class TouchLayout : public engine::Component {
public:
    enum Control { Wheel, Arrows, PedalPanel, Selector, Lights, Camera, ControlCount };
    static const char* controlLabel(int control);  // "WHEEL", "ARROWS", ...

    static constexpr float MinScale = 0.6f, MaxScale = 1.6f;
    static constexpr float MinOpacity = 0.25f;

    struct Placement {
        engine::Vec2 centre{0.5f};  // fraction of the screen, (0, 0) top left
        float scale = 1.0f;
    };

    // The objects of each control: every side's wheel and arrows, every pedal panel (only
    // the current layout's one shows).
    std::array<std::vector<engine::Ref<engine::Object>>, ControlCount> controls;
    engine::Ref<engine::ui::CanvasGroup> group;  // the opacity of the whole HUD

    // The layout the store's "LR" and "Pedals" choose (0..3).
    static int currentLayout();
    static bool stored(int layout, int control, Placement& out);
    static void store(int layout, int control, const Placement& p);
    static void clear(int layout);
    static float storedOpacity();

    void start() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Puts a control at a placement, or back where the builder put it.
    void place(int control, const Placement& p);
    void restore(int control);
    void setOpacity(float alpha);
    // The control's object on screen now (the shown one of its sides), or null.
    engine::Object* shown(int control) const;

private:
    void recordBuilt();

    struct Built {
        engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
        engine::Vec3 scale;
    };
    std::array<std::vector<Built>, ControlCount> built_;
};

}  // namespace scenes::hud
