#pragma once
// Builders for the usual widget trees (a button with its label, a slider with its fill and
// handle, ...), so menus, the testbed and tests assemble UI the same way. Every function
// places the new object with RectTransform::setAnchored(anchor, position, size) under
// `parent` and returns the component a caller wires up.
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

struct Place {
    Vec2 anchor{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
};

Canvas& createCanvas(Scene& scene, std::string name, int sortOrder = 0);
// A bare rect (a container for other widgets).
RectTransform& createRect(Object& parent, std::string name, const Place& place);
Image& createImage(Object& parent, std::string name, const Place& place, Color color = Color(1.0f));
Text& createText(Object& parent, std::string name, const Place& place, std::string text, float fontSize = 24.0f,
                 TextAlign align = TextAlign::MiddleCenter, Color color = Color(1.0f));
// An image with a centred child label named "Text".
Button& createButton(Object& parent, std::string name, const Place& place, std::string label,
                     Color color = rgba8(230, 230, 230), Color labelColor = rgba8(30, 30, 30));
// A track image with a "Fill" child (the fill rect) and a "Handle" child.
Slider& createSlider(Object& parent, std::string name, const Place& place,
                     SliderDirection direction = SliderDirection::LeftToRight);
// A box with a "Checkmark" child, and a label named "Label" to its right.
Toggle& createToggle(Object& parent, std::string name, const Place& place, std::string label, bool on = false);
// A field background with "Placeholder" and "Text" children.
InputField& createInputField(Object& parent, std::string name, const Place& place, std::string placeholder,
                             float fontSize = 24.0f);

}  // namespace engine::ui
