#pragma once
// A 0..1 (or min..max) value set by dragging along the widget's rect. The fill rect's
// anchors and the handle follow the value. onValueChanged fires whenever the value changes,
// from a finger or from setValue (not from setValueWithoutNotify); onPress / onRelease
// tell when a finger lands on or leaves the slider (analog pedals spring back on release).
#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;    // stretched from the start edge to the value
    Ref<RectTransform> handleRect;  // centred on the value along the slider

    Event<float> onValueChanged;
    Event<> onPress;
    Event<> onRelease;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    void awake() override;

protected:
    void onPointerDown(const PointerEvent& e, bool firstFinger) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e, bool over, bool lastFinger) override;

private:
    bool assign(float v);
    void updateVisuals();
    void followPointer(const PointerEvent& e);

    float value_ = 0.0f;
    int dragFinger_ = -1;
};

}  // namespace engine::ui
