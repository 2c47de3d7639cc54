#pragma once
// Base of the widgets that take pointers (Button, Slider, Toggle, InputField). The UI system
// sends a finger's press, drags and release to the Selectable it pressed; several fingers
// may hold the same widget. The target graphic is tinted while pressed or not interactable.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on the same object
    Color normalColor{1.0f};
    Color pressedColor = rgba8(200, 200, 200);
    Color disabledColor = rgba8(200, 200, 200, 128);

    void awake() override;
    void onDisable() override;
    void update() override { refreshTint(); }

    bool isPressed() const { return !fingers_.empty(); }
    bool isHeldBy(int fingerId) const;

    // Pointer routing, called by the UI system. `over`: the release happened over this widget.
    void pointerDown(const PointerEvent& e);
    void pointerDrag(const PointerEvent& e);
    void pointerUp(const PointerEvent& e, bool over);

protected:
    virtual void onPointerDown(const PointerEvent&, bool firstFinger) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&, bool over, bool lastFinger) {}
    Graphic* graphic() const;
    RectTransform* rect() const { return getComponent<RectTransform>(); }
    void refreshTint();

private:
    // Fingers on the widget right now; a cloned widget starts untouched.
    struct HeldFingers : std::vector<int> {
        HeldFingers() = default;
        HeldFingers(const HeldFingers&) : std::vector<int>() {}
        HeldFingers& operator=(const HeldFingers&) { return *this; }
    };
    HeldFingers fingers_;
};

}  // namespace engine::ui
