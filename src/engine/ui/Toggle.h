#pragma once
// An on/off switch flipped by a click. Its check graphic is drawn only while on.
// onValueChanged fires on every change, from a click or from setIsOn.
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle : public Selectable {
public:
    Ref<Graphic> checkGraphic;
    Event<bool> onValueChanged;

    bool isOn() const { return on_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void awake() override;

protected:
    void onPointerUp(const PointerEvent&, bool over, bool lastFinger) override;

private:
    void updateVisuals();
    bool on_ = false;
};

}  // namespace engine::ui
