#pragma once
// A menu panel shown and hidden through one bool parameter, "on": it slides in from an
// off-screen offset, fades in, or both, over `duration` seconds of real time (menus keep
// animating while the game is paused). A hidden panel has group alpha 0, so it neither
// draws nor takes pointers; switching off blocks input at once.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine::ui {

class CanvasGroup;
class RectTransform;

enum class PanelMotion : uint8_t { Slide, Fade, SlideAndFade };

class PanelAnimator : public Component {
public:
    PanelMotion motion = PanelMotion::Slide;
    // Where the panel sits when hidden, relative to its laid-out place, in canvas units. At
    // least the canvas width keeps the slide off-screen on wide windows (a fully hidden
    // panel is not drawn at all).
    Vec2 hiddenOffset{1280.0f, 0.0f};
    float duration = 0.25f;
    bool startOn = false;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // Flips a bool parameter: opening the same panel again closes it.
    void toggle(std::string_view name = "on");

    bool isOn() const { return on_; }
    // 0 hidden .. 1 shown, eased.
    float progress() const { return t_; }
    bool animating() const { return on_ ? t_ < 1.0f : t_ > 0.0f; }
    // Jumps to the end of the current transition.
    void finish();

    void awake() override;
    void update() override;

private:
    bool checkName(std::string_view name) const;
    void apply();

    bool on_ = false;
    float t_ = 0.0f;
    Vec2 shownPosition_{0.0f};
    bool captured_ = false;
    bool onSet_ = false;
};

// Flips "on" of a panel that may be missing: a missing panel leaves the feature idle.
void togglePanel(PanelAnimator* panel);

}  // namespace engine::ui
